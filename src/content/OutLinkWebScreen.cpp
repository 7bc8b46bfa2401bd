/*
 * Base behaviour of the outlink screens. addPageArea must come before addPageWeb, which fills the
 * area with a BVWebView whose navigation reaches the screen through a progress proxy. loadPage
 * then loads the address and registers the bridge. beginPageLoad, cancelLoadReports and
 * m_loadReports keep each load's delayed reports tied to that load. The script messages for the
 * bar, exit and login act on the stored views.
 */
#include "content/OutLinkWebScreen.h"

#include "content/OutLinkPage.h"

#include "core/session/MemberSession.h"

#include "platform/controls/Label.h"
#include "platform/device/Reachability.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"

OutLinkWebScreen::OutLinkWebScreen(bool loggedIn) : m_isLogin(loggedIn) {}

OutLinkWebScreen::~OutLinkWebScreen() = default;

QString OutLinkWebScreen::replaceUnicode(const QString &text)
{
    return OutLinkPage::replaceUnicode(text);
}

QString OutLinkWebScreen::headerTitleText() const
{
    auto *label = qobject_cast<ui::Label *>(topBar().titleSlotInHost());
    return label ? label->text() : QString();
}

void OutLinkWebScreen::sendLoginState()
{
    // The result is stored, so the next call compares against what was last checked.
    m_isLogin = OutLinkPage::sendLoginStateIfChanged(m_outLinkWeb.data(), m_isLogin, MemberSession::shared().hasLogined());
}

void OutLinkWebScreen::reloadLocalViewData()
{
    if (m_outLinkWeb)
        m_outLinkWeb->reload();
}

ui::View *OutLinkWebScreen::viewForZoomingInScrollView(ui::ScrollView &)
{
    // The web view is the zoomed view, so pinching the page area scales the page.
    return m_outLinkWeb.data();
}

void OutLinkWebScreen::enableNavBar(const QJsonObject &message)
{
    OutLinkPage::enableNavBar(*this, m_viewTop.data(), m_scrZoom.data(), m_outLinkWeb.data(), message);
}

void OutLinkWebScreen::exit(const QJsonObject &)
{
    // Closing from the page acts like a top-left button tap without a sender.
    didTopLeftButtonTouched(nullptr);
}

void OutLinkWebScreen::addPageArea(double bottom)
{
    ui::View *top = m_viewTop.data();
    // The area spans from the bar's bottom to `bottom`: a bar at y 0, 64 high, with bottom 600
    // gives (0, 64, width, 536). It goes below the bar so the bar stays on top while sliding.
    const double topBottom = top ? top->frame().height() + top->frame().y() : 0;
    auto *area = new ui::ScrollView(QRectF(0, topBottom, view()->bounds().width(), bottom - topBottom));
    area->setDelegate(this);
    area->setBackgroundColor(Qt::transparent);
    area->setScrollsToTop(false);
    if (top)
        view()->insertSubviewBelow(area, top);
    else
        view()->addSubview(area);
    m_scrZoom = area;
}

BVWebView *OutLinkWebScreen::addPageWeb()
{
    // m_scrZoom must already exist, so addPageArea runs first.
    auto *web = new BVWebView(m_scrZoom->bounds());
    web->setBackgroundColor(Qt::transparent);
    web->setUserInteractionEnabled(true);
    m_progressProxy = new ui::WebViewProgress(this);
    m_progressProxy->setWebViewProxyDelegate(this);
    m_progressProxy->setProgressDelegate(this);
    m_progressProxy->attach(web);
    web->setBridgeControllerDelegate(this);
    web->setController(this);
    m_scrZoom->addSubview(web);
    web->scrollView()->setScrollsToTop(true);
    m_outLinkWeb = web;
    return web;
}

void OutLinkWebScreen::loadPage()
{
    if (!m_outLinkWeb)
        return;
    const QUrl address = OutLinkPage::pageUrl(m_outlinkUrl);
    if (address.isEmpty())
        platform::Log::line(QStringLiteral("refused to open the page address"));
    else
        m_outLinkWeb->loadRequest(address);
    // The bridge is registered even when the address was refused.
    m_outLinkWeb->registerBridge(m_progressProxy);
}

void OutLinkWebScreen::beginPageLoad()
{
    cancelLoadReports();
    topBar().setTitle(QStringLiteral("加载中..."));
    if (m_scrZoom && m_scrZoom->zoomScale() > 1)
        m_scrZoom->setZoomScale(1, true);
}

bool OutLinkWebScreen::noticeWhenOffline()
{
    const platform::Reachability &reach = platform::Reachability::shared();
    // An unknown status counts as online; only a network known to be unreachable shows the notice.
    if (reach.isReachable() || reach.status() == platform::Reachability::Status::Unknown)
        return false;
    notice().show(QStringLiteral("网络连接错误"), QStringLiteral("请检查网络链接后重试"));
    return true;
}

void OutLinkWebScreen::takePageTitle(ui::WebView &webView)
{
    webView.evaluateJavaScript(OutLinkPage::kTitleScript, platform::guard(this, [this](std::optional<QVariant> title) {
        if (title && title->canConvert<QString>())
            topBar().setTitle(title->toString());
    }));
}

void OutLinkWebScreen::cancelLoadReports()
{
    for (platform::ScheduledHandle &report : m_loadReports)
        report.cancel();
    m_loadReports.clear();
}
