/*
 * Builds a web view around a WebPage, which comes from a page factory, from a spare page made
 * ahead, or from the bv_web module, loaded on demand, with FakeWebPage when the module gives no
 * page maker. The page's widget sits in a PageHolder inside a ScrollView. The page reports its
 * scroll position and content size, which the view copies into the scroll view, while scrolling by
 * the user is sent back to the page; m_followingPage keeps the two from echoing each other. Page
 * events go on to the delegate and to the attached ScriptBridge, which forgets its document on
 * each started or failed load. The module, page factory, spare page and storage folder are
 * process-wide statics.
 */
#include "platform/web/WebView.h"

#include "platform/input/Touch.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/LoadableModule.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "platform/views/ScrollView.h"
#include "platform/web/FakeWebPage.h"
#include "platform/web/ScriptBridge.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsProxyWidget>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace ui {
namespace {

// The loaded module and its entry points; each pointer stays null until engineModule() resolves
// it, and callers take a null createPage to mean no engine.
struct EngineModule {
    platform::LoadableModule library { QStringLiteral("libbv_web.so"), QStringLiteral("BRIMVALE_WEB_MODULE"),
#ifdef BV_WEB_MODULE_PATH
                             QStringLiteral(BV_WEB_MODULE_PATH),
#else
                             QString(),
#endif
                             QStringLiteral("web engine") };
    BvWebCreatePage createPage { nullptr };
    BvWebEngineDefaultUserAgent defaultUserAgent { nullptr };
    BvWebDeleteCookies deleteCookies { nullptr };
};

WebView::PageFactory &pageFactory()
{
    // Function-local statics are made on first use, so each one exists whatever order static
    // initialisation runs in.
    static WebView::PageFactory factory;
    return factory;
}

QString &storageFolder()
{
    static QString folder;
    return folder;
}

EngineModule &moduleState()
{
    static EngineModule module;
    return module;
}

// Without the module web pages stay blank (FakeWebPage); the log says why.
EngineModule &engineModule()
{
    EngineModule &module = moduleState();
    // load() runs on every call, but the symbols are resolved only on the first call where it
    // succeeds; a failed load leaves every pointer null.
    if (module.library.load("bvWebCreatePage") && !module.createPage) {
        module.createPage = reinterpret_cast<BvWebCreatePage>(module.library.resolve("bvWebCreatePage"));
        module.defaultUserAgent =
            reinterpret_cast<BvWebEngineDefaultUserAgent>(module.library.resolve("bvWebEngineDefaultUserAgent"));
        module.deleteCookies = reinterpret_cast<BvWebDeleteCookies>(module.library.resolve("bvWebDeleteCookies"));
    }
    return module;
}

// The page made ahead of need by WebView::prepareEnginePage(), until a web view takes it.
struct SparePage {
    std::unique_ptr<WebPage> page;
    // The settings the spare was made with, compared by makePage() before handing the spare out.
    WebEngineSettings madeWith;
    ~SparePage()
    {
        // After the application: the engine is gone, and the page with it.
        (void)page.release();
    }
};

SparePage &sparePage()
{
    static SparePage spare;
    return spare;
}

// Read afresh on each call, so a changed UserAgent default or storage folder reaches the next page
// made; an empty storage folder means Library/WebEngine under the library path.
WebEngineSettings currentSettings()
{
    WebEngineSettings settings;
    settings.packageDir = platform::Paths::packageDir();
    settings.imageCacheDir = QDir(platform::Paths::caches()).filePath(QStringLiteral("ImageCache"));
    settings.storageDir = storageFolder().isEmpty() ? QDir(platform::Paths::library()).filePath(QStringLiteral("WebEngine"))
                                                    : storageFolder();
    settings.userAgent = platform::UserDefaults::standard().stringForKey(QStringLiteral("UserAgent"));
    return settings;
}

// All four fields must match; a spare made before any one of them changed is not reused.
bool sameSettings(const WebEngineSettings &a, const WebEngineSettings &b)
{
    return a.packageDir == b.packageDir && a.imageCacheDir == b.imageCacheDir && a.storageDir == b.storageDir
        && a.userAgent == b.userAgent;
}

std::unique_ptr<WebPage> makeEnginePage(const WebEngineSettings &settings)
{
    EngineModule &module = engineModule();
    if (!module.createPage)
        return std::make_unique<FakeWebPage>();
    // The module hands over a new page, and from here the unique_ptr owns it.
    return std::unique_ptr<WebPage>(module.createPage(&settings));
}

std::unique_ptr<WebPage> makePage()
{
    // A page factory wins over both the spare and the engine.
    if (pageFactory())
        return pageFactory()();
    const WebEngineSettings settings = currentSettings();
    if (sparePage().page) {
        // A page prepared before the user agent or a folder changed is not handed out.
        std::unique_ptr<WebPage> spare = std::move(sparePage().page);
        if (sameSettings(sparePage().madeWith, settings))
            return spare;
    }
    return makeEnginePage(settings);
}

// The view the page's widget sits in; a tap on it reaches the page as a click.
class PageHolder : public View {
public:
    explicit PageHolder(WebPage *page) : m_page(page) {}
    QString className() const override { return QStringLiteral("WebPageHolder"); }

    void touchesEnded(const Touch &touch) override
    {
        QWidget *widget = m_page->widget();
        // A page without a widget ignores taps.
        if (!widget)
            return;
        // When the widget has a focus proxy, the click goes to the proxy instead of the widget.
        QWidget *target = widget->focusProxy() ? widget->focusProxy() : widget;
        // The touch point in holder coordinates doubles as the widget-local point, because the
        // proxy puts the widget at the holder's origin.
        const QPointF local = touch.locationIn(this);
        const QPointF global = target->mapToGlobal(local.toPoint());
        // A press with the left button held, then a release with no button held, make one click at
        // the same point.
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }

private:
    WebPage *m_page;
};

} // namespace

// Keeps the page under the scroll view's offset.
class WebScrollFollower : public ScrollViewObserver {
public:
    explicit WebScrollFollower(std::function<void()> moved) : m_moved(std::move(moved)) {}
    void scrollViewContentOffsetChanged(ScrollView &) override { m_moved(); }

private:
    std::function<void()> m_moved;
};

WebView::WebView(const QRectF &frame) : View(frame), m_page(makePage())
{
    setUpViews();
}

WebView::WebView(const QRectF &frame, std::unique_ptr<WebPage> page) : View(frame), m_page(std::move(page))
{
    // A null page is replaced with FakeWebPage, so m_page is never null; every method dereferences
    // it without a check.
    if (!m_page)
        m_page = std::make_unique<FakeWebPage>();
    setUpViews();
}

WebView::~WebView()
{
    // The observer is removed before m_follower is destroyed, so the scroll view cannot call a
    // follower that no longer exists.
    if (m_scrollView && m_follower)
        m_scrollView->removeObserver(m_follower.get());
    // Clearing the client first keeps the page from calling back into a view that is being
    // destroyed.
    m_page->setClient(nullptr);
    // The page owns its widget: take it out of the scene before the page goes.
    if (m_proxy)
        m_proxy->setWidget(nullptr);
    m_page.reset();
}

void WebView::setPageFactory(PageFactory factory)
{
    pageFactory() = std::move(factory);
}

bool WebView::isEngineLoaded()
{
    // Reads the module state without calling engineModule(), so asking never loads the engine.
    return moduleState().createPage != nullptr;
}

bool WebView::prepareEnginePage()
{
    // A waiting spare is never replaced, and no spare is made while tests supply pages.
    if (pageFactory() || sparePage().page)
        return false;
    // This call loads the module if it is not loaded yet.
    if (!engineModule().createPage)
        return false;
    const WebEngineSettings settings = currentSettings();
    std::unique_ptr<WebPage> page = makeEnginePage(settings);
    // A page starts its process when it is first used; an empty script is the least use.
    page->evaluateScript(QStringLiteral("0"), {});
    sparePage().page = std::move(page);
    // The settings are recorded so that makePage() can refuse the spare if they change before a
    // view takes it.
    sparePage().madeWith = settings;
    // Freed with the application's end while the engine is still there.
    static bool watching = false;
    // The quit hook is connected once per process; if no application exists yet, a later call
    // connects it.
    if (!watching && QCoreApplication::instance()) {
        watching = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { sparePage().page.reset(); });
    }
    return true;
}

bool WebView::hasPreparedPage()
{
    return sparePage().page != nullptr;
}

QString WebView::engineDefaultUserAgent()
{
    // Loads the engine if needed; the text stays empty when the module is missing or gives no
    // user-agent entry point.
    EngineModule &module = engineModule();
    QString text;
    if (module.defaultUserAgent)
        module.defaultUserAgent(&text);
    return text;
}

void WebView::deleteCookiesForHost(const QString &host)
{
    // Every host is recorded, whether or not an engine is loaded.
    cookieHostsDeleted().append(host);
    // Uses moduleState() rather than engineModule(), so deleting cookies never loads the engine.
    EngineModule &module = moduleState();
    // Without a loaded engine there is no cookie to delete.
    if (module.deleteCookies)
        module.deleteCookies(&host);
}

QStringList &WebView::cookieHostsDeleted()
{
    static QStringList hosts;
    return hosts;
}

void WebView::setStorageFolder(const QString &folder)
{
    // Affects only pages made afterwards, through currentSettings(); a spare made with the old
    // folder is then refused.
    storageFolder() = folder;
}

void WebView::setUpViews()
{
    setBackgroundColor(Qt::white);
    m_scrollView = new ScrollView(bounds());
    m_scrollView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    m_scrollView->setAlwaysBounceVertical(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    addSubview(m_scrollView);
    m_pageHolder = new PageHolder(m_page.get());
    m_pageHolder->setFrame(bounds());
    m_scrollView->addSubview(m_pageHolder);
    if (QWidget *widget = m_page->widget()) {
        // The proxy is a child of the holder, so the widget moves whenever placePage() moves the
        // holder.
        m_proxy = new QGraphicsProxyWidget(m_pageHolder);
        m_proxy->setWidget(widget);
        m_proxy->setPos(0, 0);
    }
    m_page->setSize(size());
    // The view becomes the client only once its views exist, since page callbacks use the scroll
    // view and the holder.
    m_page->setClient(this);
    // The follower calls scrollViewMoved() on every change of the scroll view's offset.
    m_follower = std::make_unique<WebScrollFollower>([this] { scrollViewMoved(); });
    m_scrollView->addObserver(m_follower.get());
}

void WebView::layoutSubviews()
{
    m_scrollView->setFrame(bounds());
    m_page->setSize(size());
    if (m_proxy)
        m_proxy->resize(size());
    placePage();
}

void WebView::placePage()
{
    // The holder is only one view tall, so it is kept over the visible area: its origin is the
    // scroll offset clamped to the scrollable range. Example: content 1000 high and view 600 give
    // maxY 400; offset 150 puts the holder at y 150, offset -40 (pulled at the top) at y 0, so the
    // page moves down with the pull, and offset 450 (bounce at the bottom) at y 400.
    const QPointF offset = m_scrollView->contentOffset();
    const QSizeF content = m_scrollView->contentSize();
    const qreal maxX = std::max<qreal>(0, content.width() - width());
    const qreal maxY = std::max<qreal>(0, content.height() - height());
    m_pageHolder->setFrame(QRectF(std::clamp<qreal>(offset.x(), 0, maxX), std::clamp<qreal>(offset.y(), 0, maxY),
                                  width(), height()));
}

void WebView::scrollViewMoved()
{
    placePage();
    // The change came from pageScrolled(), so the page is already there; scrolling it again would
    // echo back.
    if (m_followingPage)
        return;
    const QPointF offset = m_scrollView->contentOffset();
    // Negative offsets from pulling past the top are sent to the page as 0.
    const QPointF pageOffset(std::max<qreal>(0, offset.x()), std::max<qreal>(0, offset.y()));
    m_page->scrollTo(pageOffset);
}

void WebView::loadRequest(const QUrl &url)
{
    m_page->load(url);
}

void WebView::loadHTMLString(const QString &html, const QUrl &baseUrl)
{
    m_loadedPageUrl = m_page->loadHtml(html, baseUrl);
}

void WebView::reload()
{
    m_page->reload();
}

void WebView::stopLoading()
{
    m_page->stop();
}

void WebView::goBack()
{
    m_page->goBack();
}

bool WebView::canGoBack() const
{
    return m_page->canGoBack();
}

bool WebView::isLoading() const
{
    return m_page->isLoading();
}

QUrl WebView::url() const
{
    return m_page->url();
}

void WebView::setScriptsEnabled(bool enabled)
{
    m_page->setScriptsEnabled(enabled);
}

bool WebView::scriptsEnabled() const
{
    return m_page->scriptsEnabled();
}

void WebView::evaluateJavaScript(const QString &script, std::function<void(std::optional<QVariant>)> done)
{
    // Without `done`, a callback that does nothing is passed, so the page always gets a callable.
    if (!done) {
        m_page->evaluateScript(script, [](std::optional<QVariant>) {});
        return;
    }
    // With `done`, platform::guard binds the callback to this view.
    m_page->evaluateScript(script, platform::guard(this, std::move(done)));
}

WebViewDelegate *WebView::delegate() const
{
    return m_delegate;
}

void WebView::setDelegate(WebViewDelegate *delegate)
{
    m_delegate = delegate;
}

void WebView::attachBridge(ScriptBridge *bridge)
{
    m_bridge = bridge;
    // The bridge script is enabled with the library text as it is now, so a later
    // setBridgeLibrary() does not reach this page; a null bridge only clears m_bridge and leaves
    // the page's bridge script enabled.
    if (bridge)
        m_page->enableBridge(m_bridgeLibrary);
}

bool WebView::pageShouldStartLoad(const QString &urlText, WebNavigationType type, bool mainFrame)
{
    WebViewDelegate *target = delegate();
    // Without a delegate, every navigation is allowed.
    return !target || target->webViewShouldStartLoad(*this, urlText, type, mainFrame);
}

void WebView::pageDidStartLoad()
{
    // The bridge drops the old document before anything else, so calls still pending from it
    // cannot be answered into the new load.
    if (m_bridge)
        m_bridge->documentWillChange();
    m_progress = 0;
    emit progressChanged(m_progress);
    if (WebViewDelegate *target = delegate())
        target->webViewDidStartLoad(*this);
}

void WebView::pageDidFinishLoad()
{
    // Progress is set to 1 and emitted before the delegate hears of the finish, and
    // loadFinished(true) comes last.
    m_progress = 1;
    emit progressChanged(m_progress);
    if (WebViewDelegate *target = delegate())
        target->webViewDidFinishLoad(*this);
    emit loadFinished(true);
}

void WebView::pageDidFailLoad(const QString &error)
{
    // What the page showed is gone: nothing answers its calls any more.
    if (m_bridge)
        m_bridge->documentWillChange();
    if (WebViewDelegate *target = delegate())
        target->webViewDidFailLoad(*this, error);
    emit loadFinished(false);
}

void WebView::pageProgressChanged(double progress)
{
    // Values from the page are clamped, so 1.2 becomes 1 and -0.1 becomes 0.
    m_progress = std::clamp(progress, 0.0, 1.0);
    emit progressChanged(m_progress);
}

void WebView::pageScrolled(QPointF position, QSizeF contentSize)
{
    // While the user drags or the scroll view decelerates, the page's reports are ignored, so they
    // do not overwrite the scroll view's own motion.
    if (m_scrollView->isDragging() || m_scrollView->isDecelerating())
        return;
    // Set while the scroll view is updated, so the observer callbacks these setters trigger do not
    // scroll the page back.
    m_followingPage = true;
    m_scrollView->setContentSize(contentSize);
    // While the scroll view is pulled above the top (negative offset), the offset is kept, so the
    // page's position of 0 does not cut the bounce short.
    if (m_scrollView->contentOffset().y() >= 0)
        m_scrollView->setContentOffset(position);
    m_followingPage = false;
    // Runs again because the new content size can change the clamp range even when the offset was
    // not set.
    placePage();
}

void WebView::pageBridgeMessage(const QJsonObject &message)
{
    // Messages are dropped when no bridge is attached or the attached bridge has been destroyed.
    if (m_bridge)
        m_bridge->receive(message);
}

} // namespace ui
