/*
 * Builds an article page from a packaged HTML template and the article model, loads it, then fills
 * in its pictures one by one. `loadHtmlContent` bumps `m_build` and resets the load state. Each
 * picture is read from the cache or downloaded, and after `kImageDelay` a setImage script is
 * passed to `runWhenLoaded`. That method queues the script until `loadFinished` flushes the queue.
 * Callbacks carry the build they started in and do nothing once a newer build has begun.
 */
#include "content/KWWebView.h"

#include "core/image/KWImageCache.h"
#include "core/image/KWImageDownloader.h"
#include "shell/AppDelegate.h"

#include "platform/runtime/Guard.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Paths.h"
#include "platform/views/ScrollView.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

KWWebView::KWWebView(const QRectF &frame) : ui::WebView(frame)
{
    setUp();
}

KWWebView::KWWebView(const QRectF &frame, std::unique_ptr<ui::WebPage> page) : ui::WebView(frame, std::move(page))
{
    setUp();
}

KWWebView::~KWWebView() = default;

void KWWebView::setUp()
{
    setBackgroundColor(Qt::white);
    scrollView()->setScrollsToTop(false);
    scrollView()->setShowsVerticalScrollIndicator(true);
    scrollView()->setShowsHorizontalScrollIndicator(false);
    // The list is taken out before it runs, so each queued script runs once, and later scripts go
    // straight to the page because `m_pageLoaded` is already true.
    connect(this, &ui::WebView::loadFinished, this, [this](bool) {
        m_pageLoaded = true;
        const QStringList waiting = std::exchange(m_waitingScripts, {});
        for (const QString &script : waiting)
            evaluateJavaScript(script);
    });
}

// Picks the downloader in this order: one set with `setImageDownloader`, then the application's,
// then one of the view's own, created on first need and kept.
KWImageDownloader *KWWebView::downloader()
{
    if (m_downloader)
        return m_downloader;
    if (AppDelegate *app = AppDelegate::shared(); app && app->imageDownloader())
        return app->imageDownloader();
    if (!m_ownDownloader)
        m_ownDownloader = KWImageDownloader::initDownloader();
    return m_ownDownloader.get();
}

void KWWebView::loadHtmlContent(std::shared_ptr<ContextModel> article)
{
    m_article = std::move(article);
    // A new build number makes pending picture callbacks of the previous page drop their scripts.
    // Clearing the flag and the queue keeps old scripts off the new page.
    ++m_build;
    m_pageLoaded = false;
    m_waitingScripts.clear();
    // Without an article, the page is built from a default-constructed model.
    const ContextModel empty;
    const ContextModel &model = m_article ? *m_article : empty;

    // The template name is chosen from the module id and the rich-text flag, with a check that a
    // candidate file exists in the package; an unreadable file gives an empty template.
    const QString name = content::page::templateName(m_webMoudelId, m_isRichText, [](const QString &candidate) {
        return QFileInfo::exists(platform::Paths::packageFile(QStringLiteral("Html/%1.html").arg(candidate)));
    });
    QFile file(platform::Paths::packageFile(QStringLiteral("Html/%1.html").arg(name)));
    m_localHtmlStr = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();

    content::page::Settings settings;
    settings.viewWidth = width();
    settings.marginTop = m_marginTop;
    settings.marginBottom = m_marginBottom;
    settings.mainColor = m_webDetailGloabColor;
    const content::page::Page page =
        content::page::build(m_localHtmlStr, model, settings, [](const QString &url) -> std::optional<QString> {
            if (!KWImageCache::localImageDataWithLink(url))
                return std::nullopt;
            return KWImageCache::saveDataPath(url);
        });
    // With no HTML nothing is loaded, but the listed fetches still start.
    m_htmlStr = page.html ? *page.html : QString();
    for (const content::page::Fetch &fetch : page.fetches)
        downloadImageAndRefreshWebView(fetch.item, fetch.kind, fetch.key, fetch.width);
    if (page.html)
        loadHTMLString(*page.html);
}

void KWWebView::downloadImageAndRefreshWebView(const MediaModel &item, const QString &kind, const QString &key,
                                               const QString &width, const QString &height)
{
    Q_UNUSED(kind);
    Q_UNUSED(key);
    const QString url = content::page::fetchAddress(item, width, height);
    const QString path = KWImageCache::saveDataPath(url);
    const QString address = item.address();
    // A cached picture skips the download but still goes through the delayed script.
    if (KWImageCache::localImageDataWithLink(url)) {
        reloadWebViewImageWithNewImagePath(path, address);
        return;
    }
    const int build = m_build;
    auto arrived = [this, path, address, build](const QImage &, HttpError *, bool) {
        // A picture of an earlier build of this view has no place in the page shown now.
        if (m_build == build)
            reloadWebViewImageWithNewImagePath(path, address);
    };
    downloader()->downloadImage(url, platform::guard(this, std::move(arrived)));
}

void KWWebView::reloadWebViewImageWithNewImagePath(const QString &path, const QString &picUrl)
{
    const QString script = content::page::setImageScript(content::page::cacheAddress(path), picUrl);
    const int build = m_build;
    // Example: a script scheduled under build 2 is dropped if `loadHtmlContent` has run again in
    // the meantime and made the build 3.
    platform::Scheduler::instance().after(kImageDelay, platform::guard(this, [this, script, build] {
        if (m_build == build)
            runWhenLoaded(script);
    }));
}

void KWWebView::runWhenLoaded(const QString &script)
{
    if (m_pageLoaded)
        evaluateJavaScript(script);
    else
        m_waitingScripts.append(script);
}
