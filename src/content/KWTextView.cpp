/*
 * Wraps a KWWebView that renders a content item's HTML, and turns what the page asks for into
 * numbered media events for the delegate. Requests arrive in two ways: script bridge messages from
 * the allowed package origin, and navigations, where testapp: addresses are split on colons and
 * looked up in the loaded ContextModel. loadTextData copies this view's settings onto the web view
 * before loading, so they must be set beforehand. Once stopLoad has run, events and navigations
 * are dropped.
 */
#include "content/KWTextView.h"

#include "content/KWWebView.h"

#include "platform/runtime/Log.h"
#include "platform/storage/Json.h"
#include "platform/web/ScriptBridge.h"

#include <QtCore/QJsonArray>
#include <QtCore/QUrl>

KWTextView::KWTextView(const QRectF &frame) : ui::View(frame)
{
    m_contentWeb = new KWWebView(QRectF(QPointF(0, 0), frame.size()));
    m_contentWeb->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    addSubview(m_contentWeb);
    m_bridge = new ui::ScriptBridge(m_contentWeb, this);
    // Only messages from this origin reach the handlers, and handler names not registered below go
    // to a default that ignores them.
    m_bridge->setAllowedOrigins({ QStringLiteral("bvpkg://package") });
    m_bridge->setDefaultHandler([](const QJsonValue &, ui::Responder) {});
    registerAllBridgeHandlers();
}

KWTextView::~KWTextView() = default;

void KWTextView::setKwTextViewDelegate(KWTextViewDelegate *delegate)
{
    m_delegate = delegate;
}

KWTextViewDelegate *KWTextView::kwTextViewDelegate() const
{
    return m_delegate;
}

void KWTextView::layoutSubviews()
{
    m_contentWeb->setFrame(bounds());
}

void KWTextView::loadTextData(std::shared_ptr<ContextModel> model)
{
    m_contentWeb->setWebDetailGloabColor(m_detailGloabColor);
    m_contentWeb->setWebMoudelId(m_moudelId);
    m_contentWeb->setMarginBottom(m_marginBottom);
    m_contentWeb->setMarginTop(m_marginTop);
    m_contentWeb->setIsRichText(m_isRichText);
    m_contentWeb->loadHtmlContent(model);
    // Kept after loading so that testapp: addresses can look up images and media entries in it.
    m_contextMdl = std::move(model);
}

void KWTextView::stopLoad()
{
    // loadTextData does not clear this flag, so a stopped view stays silent even if it loads
    // again.
    m_stopped = true;
    m_contentWeb->stopLoading();
}

void KWTextView::raise(int type, const std::optional<QVariantMap> &info)
{
    if (m_stopped)
        return;
    if (KWTextViewDelegate *delegate = kwTextViewDelegate())
        delegate->kwTextViewMediaTapped(type, info);
}

void KWTextView::registerAllBridgeHandlers()
{
    m_bridge->registerHandler(QStringLiteral("goToCommentList"),
                              [this](const QJsonValue &, ui::Responder) { raise(7, std::nullopt); });
    m_bridge->registerHandler(QStringLiteral("goToContent"),
                              [this](const QJsonValue &, ui::Responder) { raise(9, std::nullopt); });
    // The page's body is the server's HTML, so its scripts may pass anything: an editor block
    // is named by text, and a link must be a web address like those a navigation raises.
    m_bridge->registerHandler(QStringLiteral("goToRichText"), [this](const QJsonValue &data, ui::Responder) {
        // Data that is not a string is ignored.
        if (data.isString())
            raise(8, QVariantMap { { MediaEditorKey, QVariant::fromValue(data) } });
    });
    m_bridge->registerHandler(QStringLiteral("goToLink"), [this](const QJsonValue &data, ui::Responder) {
        if (data.isString() && isWebAddress(data.toString()))
            raise(6, QVariantMap { { MediaOutlinkUrlKey, data.toString() } });
    });
}

bool KWTextView::isWebAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void KWTextView::handleAppAddress(const QStringList &fields)
{
    // Field 1 names the action. value() gives an empty string for a missing field, and each branch
    // checks that it has the field it indexes: "testapp:Image:a:b:k" has five fields and looks up
    // "k".
    const QString action = fields.value(1);
    const ContextModel empty;
    // With no model loaded, lookups run against an empty ContextModel.
    const ContextModel &article = m_contextMdl ? *m_contextMdl : empty;
    auto entry = [&](int field) { return article.mediaEntry(fields.value(field)); };
    if (action == QLatin1String("Image")) {
        if (fields.size() < 5)
            return;
        const int index = article.imageIndexForKey(fields.at(4));
        // The image index is passed as text, together with the model's whole image list.
        raise(1, QVariantMap { { MediaImageArrayKey, article.normalImgArray },
                               { MediaImageIndexKey, QString::number(index) } });
    } else if (action == QLatin1String("Album")) {
        if (fields.size() < 5)
            return;
        QStringList pictures;
        // Each album picture object is turned into one address, in the order the entry lists them.
        for (const QJsonValue &picture : entry(4).value(QStringLiteral("img_src")).toArray())
            pictures << MediaModel::fromAddressParts(picture.toObject()).address();
        raise(2, QVariantMap { { MediaAlbumArrayKey, pictures } });
    } else if (action == QLatin1String("Video")) {
        if (fields.size() < 5)
            return;
        const QJsonObject video = entry(4);
        QVariantMap info;
        const QUrl url(video.value(QStringLiteral("video_url")).toString(), QUrl::StrictMode);
        const QJsonValue title = video.value(QStringLiteral("title"));
        // The dictionary stops at its first missing value.
        if (url.isValid() && !url.isEmpty()) {
            info.insert(MediaVideoUrlKey, url);
            if (title.isString())
                info.insert(MediaVideoTitleKey, title.toString());
        }
        // The event is raised even when the map is empty because the video address was not valid.
        raise(3, info);
    } else if (action == QLatin1String("Vote-vote") || action == QLatin1String("Vote-view")) {
        if (fields.size() < 4)
            return;
        const QJsonValue id = entry(3).value(QStringLiteral("id"));
        QVariantMap info;
        // The vote id is added only when the entry has one, so the event may carry an empty map.
        if (platform::json::hasValue(id))
            info.insert(MediaVoteIdKey, platform::json::text(id));
        raise(action == QLatin1String("Vote-vote") ? 4 : 5, info);
    }
}

bool KWTextView::webViewShouldStartLoad(ui::WebView &webView, const QString &urlText, ui::WebNavigationType,
                                        bool mainFrame)
{
    if (m_stopped)
        return false;
    // Splitting happens at every colon, so a value containing a colon spreads over more fields.
    const QStringList fields = urlText.split(QLatin1Char(':'));
    if (fields.size() >= 2 && fields.first() == QLatin1String("testapp")) {
        handleAppAddress(fields);
        return false;
    }
    // Subframes load without checks; only main-frame navigations are filtered.
    if (!mainFrame)
        return true;
    const QUrl url(urlText);
    // A jump within the loaded page (the same address apart from the fragment) is allowed to load.
    if (url.adjusted(QUrl::RemoveFragment) == webView.loadedPageUrl().adjusted(QUrl::RemoveFragment))
        return true;
    const QString scheme = url.scheme().toLower();
    // Other http and https main-frame navigations become an outlink event instead of loading, and
    // any other scheme is refused.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        raise(6, QVariantMap { { MediaOutlinkUrlKey, urlText } });
        return false;
    }
    return false;
}

void KWTextView::webViewDidFinishLoad(ui::WebView &webView)
{
    // Runs only when no load is still in progress, and turns off the long-press callout on the
    // page body.
    if (!webView.isLoading())
        webView.evaluateJavaScript(QStringLiteral("document.body.style.webkitTouchCallout='none';"));
}

void KWTextView::webViewDidFailLoad(ui::WebView &, const QString &error)
{
    platform::Log::line(QStringLiteral("Error for WEBVIEW: %1").arg(error));
}
