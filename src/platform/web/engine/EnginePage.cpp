/*
 * Adapts Qt WebEngine to ui::WebPage. EngineWebPage owns a QWebEngineView and a VetoPage, and
 * passes navigation vetoes, progress, scrolling and load results to the current ui::WebPageClient.
 * VetoPage sends every navigation request back to decideNavigation and answers page dialogs
 * without showing anything. Load state is a count of accepted main-frame navigations, which
 * onLoadFinished and onRendererEnded consume so that only the last one's end is reported.
 * enableBridge registers a BridgeTransport on a web channel and injects the bootstrap script;
 * postBridgeMessage emits deliver toward the page, and receive hands page messages to the client.
 */
#include "EnginePage.h"

#include "BridgeScript.h"
#include "PackageSchemeHandler.h"

#include "platform/runtime/Guard.h"

#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUuid>
#include <QtWebChannel/QWebChannel>
#include <QtWebEngineCore/QWebEngineHistory>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineCore/QWebEngineScriptCollection>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QDialog>

#include <cstdio>

namespace web {
namespace {

// Redirects, typed addresses and every other kind not listed become Other.
ui::WebNavigationType navigationType(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return ui::WebNavigationType::LinkClicked;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return ui::WebNavigationType::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return ui::WebNavigationType::BackForward;
    case QWebEnginePage::NavigationTypeReload:
        return ui::WebNavigationType::Reload;
    default:
        return ui::WebNavigationType::Other;
    }
}

// True when the two addresses differ at most in their fragment, e.g. page.html#a and page.html#b.
bool sameDocument(const QUrl &a, const QUrl &b)
{
    return a.adjusted(QUrl::RemoveFragment) == b.adjusted(QUrl::RemoveFragment);
}

} // namespace

// Called through the channel when the page script sends; with no client set, or after teardown
// cleared it, the message is dropped.
void BridgeTransport::receive(const QJsonObject &message)
{
    if (client)
        client->pageBridgeMessage(message);
}

VetoPage::VetoPage(QWebEngineProfile *profile, EngineWebPage *owner) : QWebEnginePage(profile), m_owner(owner)
{
}

// Subframe loads and redirects come through here as well; the owner decides what each one means.
bool VetoPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    return m_owner->decideNavigation(url, type, isMainFrame);
}

void VetoPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int line,
                                        const QString &source)
{
    // The level is ignored; nothing is printed unless that environment variable is set.
    if (qEnvironmentVariableIsSet("BRIMVALE_WEB_CONSOLE"))
        std::fprintf(stderr, "page %s:%d: %s\n", qPrintable(source), line, qPrintable(message));
}

void VetoPage::javaScriptAlert(const QUrl &, const QString &)
{
}

bool VetoPage::javaScriptConfirm(const QUrl &, const QString &)
{
    // The engine asks a page's beforeunload through here too: yes, so that no page holds its
    // view on itself.
    return true;
}

bool VetoPage::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *)
{
    // False reports the prompt as cancelled; result is left untouched.
    return false;
}

QWebEnginePage *VetoPage::createWindow(WebWindowType)
{
    // Returning nullptr means no new page or window is created.
    return nullptr;
}

QStringList VetoPage::chooseFiles(FileSelectionMode, const QStringList &, const QStringList &)
{
    // An empty list means no file is chosen.
    return {};
}

EngineWebPage::EngineWebPage(QWebEngineProfile *profile, PackageSchemeHandler *packages) : m_packages(packages)
{
    // The filter watches the view for child dialogs; see eventFilter.
    m_view = new QWebEngineView;
    m_view->installEventFilter(this);
    m_page = new VetoPage(profile, this);
    m_view->setPage(m_page);
    m_page->setBackgroundColor(Qt::white);
    m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    m_page->settings()->setAttribute(QWebEngineSettings::ScrollAnimatorEnabled, false);
    m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    QObject::connect(m_page, &QWebEnginePage::loadFinished, this, &EngineWebPage::onLoadFinished);
    QObject::connect(m_page, &QWebEnginePage::urlChanged, this, &EngineWebPage::onUrlChanged);
    QObject::connect(m_page, &QWebEnginePage::renderProcessTerminated, this, &EngineWebPage::onRendererEnded);
    // Percent 0 to 100 is scaled to 0.0 to 1.0, e.g. 45 gives 0.45. Nothing is reported while no
    // accepted load is pending, which hides the progress of refused navigations.
    QObject::connect(m_page, &QWebEnginePage::loadProgress, this, [this](int percent) {
        if (m_client && m_acceptedLoads > 0)
            m_client->pageProgressChanged(percent / 100.0);
    });
    // A scroll and a change of content size both report the position together with the content
    // size.
    auto reportScroll = [this] {
        if (m_client)
            m_client->pageScrolled(m_page->scrollPosition(), m_page->contentsSize());
    };
    QObject::connect(m_page, &QWebEnginePage::scrollPositionChanged, this, reportScroll);
    QObject::connect(m_page, &QWebEnginePage::contentsSizeChanged, this, reportScroll);
}

EngineWebPage::~EngineWebPage()
{
    // The handler belongs to the profile and outlives this page, so the in-memory page must be
    // dropped here.
    if (!m_builtPage.isEmpty())
        m_packages->removePage(m_builtPage);
    // Cleared before the page and view are deleted, so signals emitted during their destruction
    // reach no client.
    m_client = nullptr;
    if (m_transport)
        m_transport->client = nullptr;
    // The view may already be gone with the scene that showed it; the page goes before it.
    if (m_view)
        m_view->setPage(nullptr);
    // The page has no Qt parent and is deleted here. m_view is a QPointer, so data() is null if
    // the view is already gone, and the delete then does nothing.
    delete m_page;
    delete m_view.data();
}

bool EngineWebPage::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: while the view is being destroyed it is no longer a QWebEngineView, and
    // its pointer is not to be read as one.
    if (event->type() == QEvent::ChildPolished && watched == m_view) {
        // The dialog is kept off screen and rejected from the event loop after this event has been
        // handled, so the page's request ends as cancelled.
        if (auto *dialog = qobject_cast<QDialog *>(static_cast<QChildEvent *>(event)->child())) {
            dialog->setAttribute(Qt::WA_DontShowOnScreen);
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

void EngineWebPage::setClient(ui::WebPageClient *client)
{
    m_client = client;
    // enableBridge copies m_client into the transport it makes, so setClient and enableBridge may
    // come in either order.
    if (m_transport)
        m_transport->client = client;
}

QWidget *EngineWebPage::widget()
{
    return m_view.data();
}

void EngineWebPage::setSize(const QSizeF &size)
{
    // toSize rounds to whole pixels, e.g. 320.6 by 200.4 becomes 321 by 200.
    if (m_view)
        m_view->resize(size.toSize());
}

void EngineWebPage::load(const QUrl &url)
{
    m_page->load(url);
}

QUrl EngineWebPage::loadHtml(const QString &html, const QUrl &baseUrl)
{
    // Pages of the application are served from memory under the package address: setHtml
    // shows nothing over 2 MB, and the package origin is the one the bridge trusts.
    if (baseUrl.isEmpty() || baseUrl.scheme() == QLatin1String("bvpkg")) {
        // Only one built page per EngineWebPage stays registered; the previous one is dropped.
        if (!m_builtPage.isEmpty())
            m_packages->removePage(m_builtPage);
        // Id128 gives 32 hex digits with no braces or dashes, so the name is a single plain path
        // segment under /Pages/.
        m_builtPage = QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".html");
        m_packages->putPage(m_builtPage, html.toUtf8());
        const QUrl url(QStringLiteral("bvpkg://package/Pages/") + m_builtPage);
        m_page->load(url);
        return url;
    }
    m_page->setHtml(html, baseUrl);
    return baseUrl;
}

void EngineWebPage::reload()
{
    m_page->triggerAction(QWebEnginePage::Reload);
}

void EngineWebPage::stop()
{
    m_page->triggerAction(QWebEnginePage::Stop);
}

void EngineWebPage::goBack()
{
    m_page->triggerAction(QWebEnginePage::Back);
}

bool EngineWebPage::canGoBack() const
{
    return m_page->history()->canGoBack();
}

QUrl EngineWebPage::url() const
{
    return m_page->url();
}

void EngineWebPage::setScriptsEnabled(bool enabled)
{
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, enabled);
}

bool EngineWebPage::scriptsEnabled() const
{
    return m_page->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled);
}

void EngineWebPage::evaluateScript(const QString &script, ScriptResult done)
{
    // The script runs as a global script; a throw gives null, a value comes back wrapped.
    const QString text = QString::fromUtf8(QJsonDocument(QJsonArray { script }).toJson(QJsonDocument::Compact));
    // The script is embedded as a JSON string inside an array literal, so its quotes and newlines
    // arrive unchanged. (0,eval) is indirect eval and runs at global scope. A result is wrapped in
    // a one-element array, so a real null ([null]) is told apart from a throw (null); undefined
    // becomes null.
    const QString wrapped = QStringLiteral("(function(){try{var v=(0,eval)(%1[0]);return [v===undefined?null:v];}"
                                           "catch(e){return null;}})()")
                                .arg(text);
    auto answer = [done = std::move(done)](const QVariant &v) {
        if (!done)
            return;
        const QVariantList list = v.toList();
        // Anything but a one-element list counts as failure: "1+1" gives [2] and done(2), "throw
        // 1" gives null and done(nullopt).
        if (v.typeId() != QMetaType::QVariantList || list.size() != 1)
            done(std::nullopt);
        else
            done(list.first());
    };
    // MainWorld, so the page's own globals are visible to the script.
    m_page->runJavaScript(wrapped, QWebEngineScript::MainWorld, platform::guard(this, std::move(answer)));
}

void EngineWebPage::scrollTo(QPointF position)
{
    // The isolated application world keeps page scripts from replacing window.scrollTo.
    // arg(double) formats the point, e.g. (0, 250.5) gives "window.scrollTo(0,250.5);".
    m_page->runJavaScript(QStringLiteral("window.scrollTo(%1,%2);").arg(position.x()).arg(position.y()),
                          QWebEngineScript::ApplicationWorld);
}

void EngineWebPage::enableBridge(const QString &library)
{
    // Only the first call takes effect; a later library text is ignored.
    if (m_channel)
        return;
    m_transport = new BridgeTransport(this);
    m_transport->client = m_client;
    m_channel = new QWebChannel(this);
    m_channel->registerObject(QStringLiteral("bvBridge"), m_transport);
    // The channel lives in MainWorld, the same world the injected scripts run in.
    m_page->setWebChannel(m_channel, QWebEngineScript::MainWorld);

    QFile api(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    api.open(QIODevice::ReadOnly);
    QWebEngineScript channelScript;
    channelScript.setName(QStringLiteral("bv-qwebchannel"));
    // qwebchannel.js, the bootstrap and the library share one function scope, so QWebChannel stays
    // local, and the library, placed last, finds BVBridge already made.
    channelScript.setSourceCode(QStringLiteral("(function () {\n") + QString::fromUtf8(api.readAll())
                                + QString::fromUtf8(kBridgeBootstrap) + QStringLiteral("\n") + library
                                + QStringLiteral("\n})();\n"));
    channelScript.setInjectionPoint(QWebEngineScript::DocumentCreation);
    channelScript.setWorldId(QWebEngineScript::MainWorld);
    // Main frame only; subframes get the guard below instead, which removes qt from their
    // documents.
    channelScript.setRunsOnSubFrames(false);
    m_page->scripts().insert(channelScript);

    QWebEngineScript guard;
    guard.setName(QStringLiteral("bv-subframe-guard"));
    guard.setSourceCode(QString::fromUtf8(kSubframeGuard));
    guard.setInjectionPoint(QWebEngineScript::DocumentCreation);
    guard.setWorldId(QWebEngineScript::MainWorld);
    guard.setRunsOnSubFrames(true);
    m_page->scripts().insert(guard);
}

void EngineWebPage::postBridgeMessage(const QJsonObject &message)
{
    // Without enableBridge the message is dropped; in the page, the bootstrap drops any message
    // whose doc is not its own id.
    if (m_transport)
        emit m_transport->deliver(message);
}

bool EngineWebPage::decideNavigation(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame)
{
    const bool accepted =
        !m_client || m_client->pageShouldStartLoad(url.toString(QUrl::FullyEncoded), navigationType(type), isMainFrame);
    // Redirects are not counted: they continue a load already counted, which finishes once. Two
    // accepted loads in a row make the count 2; the first finish drops it to 1 unreported, and the
    // second reports.
    if (accepted && isMainFrame && type != QWebEnginePage::NavigationTypeRedirect) {
        ++m_acceptedLoads;
        m_loading = true;
        if (m_client)
            m_client->pageDidStartLoad();
    }
    return accepted;
}

void EngineWebPage::onLoadFinished(bool ok)
{
    // Zero means the finish belongs to a refused navigation or to a load whose renderer died; it
    // is ignored.
    if (m_acceptedLoads == 0)
        return;
    --m_acceptedLoads;
    if (m_acceptedLoads > 0)
        return; // a later navigation replaced this one; its finish will come
    m_loading = false;
    if (!m_client)
        return;
    if (ok)
        m_client->pageDidFinishLoad();
    else
        m_client->pageDidFailLoad(QStringLiteral("The page could not be loaded: %1").arg(m_page->url().toString()));
}

void EngineWebPage::onRendererEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
{
    // A normal termination is not reported as a failure.
    if (status == QWebEnginePage::NormalTerminationStatus)
        return;
    // The page is gone (the engine shows nothing until the next load starts a new renderer):
    // whatever was loading or shown has failed, once; a finish of the dead load is not reported.
    m_acceptedLoads = 0;
    // Resetting the count makes onLoadFinished ignore any finish of the dead loads.
    m_loading = false;
    if (m_client)
        m_client->pageDidFailLoad(
            QStringLiteral("The page's process ended (status %1, code %2)").arg(int(status)).arg(exitCode));
}

void EngineWebPage::onUrlChanged(const QUrl &url)
{
    // A change of the fragment alone passes no veto; the client still hears of it.
    if (m_client && !m_lastUrl.isEmpty() && url != m_lastUrl && sameDocument(url, m_lastUrl))
        m_client->pageShouldStartLoad(url.toString(QUrl::FullyEncoded), ui::WebNavigationType::LinkClicked, true);
    // The client's answer above is ignored, as the change has already happened; the first address
    // seen, with m_lastUrl still empty, is not reported.
    m_lastUrl = url;
}

} // namespace web
