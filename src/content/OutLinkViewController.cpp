#include "content/OutLinkViewController.h"

#include "content/OutLinkDetailViewController.h"
#include "content/OutLinkPage.h"

#include "core/Theme.h"
#include "core/config/Json_Decoder.h"
#include "core/session/MemberSession.h"

#include "shell/Navigator.h"

#include "platform/ActivityIndicator.h"
#include "platform/Guard.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/Reachability.h"
#include "platform/Scheduler.h"

#include <QtCore/QDateTime>

using platform::Log;

OutLinkViewController::OutLinkViewController() = default;

OutLinkViewController::OutLinkViewController(const OutLinkScreen &page, const ScreenRoute &route)
{
    if (route.address)
        m_outlinkUrl = *route.address;
    if (page.isModuleView)
        m_isModuleView = *page.isModuleView;
}
OutLinkViewController::~OutLinkViewController() = default;

QString OutLinkViewController::replaceUnicode(const QString &text)
{
    return OutLinkPage::replaceUnicode(text);
}

QString OutLinkViewController::headerTitleText() const
{
    auto *label = qobject_cast<ui::Label *>(topBar().titleSlotInHost());
    return label ? label->text() : QString();
}

void OutLinkViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    configureTopView();
    view()->setBackgroundColor(theme::pageBackground());
    m_viewTop = topView();
    const QString moduleId = idString();
    if (!moduleId.isNull()) {
        if (m_isModuleView) {
            m_itemModel = Json_Decoder::get_moduleWithId(moduleId);
            setHeaderTitle(getNavBarTitle(moduleId));
            setNavButtonComponentWithId(moduleId);
        } else {
            setNavButtonComponentWithId(QString());
        }
        setNavBarBackgroundColorWithId(moduleId);
    } else {
        setNavBarBackgroundColorWithId(QString());
        setNavButtonComponentWithId(QString());
    }
    platform::Scheduler::instance().after(kBuildDelay, platform::guard(this, [this] { configureWebView(); }));
    m_isLogin = true;
    Log::line(QStringLiteral("viewDidLoad"));
}

void OutLinkViewController::configureWebView()
{
    ui::View *top = m_viewTop.data();
    const double topBottom = top ? top->frame().height() + top->frame().y() : 0;
    const QRectF bounds = view()->bounds();
    if (!m_scrZoom) {
        double height = bounds.height() - topBottom;
        if (m_isModuleView && m_itemModel)
            height -= m_itemModel->viewPaddingBottom();
        auto *area = new ui::ScrollView(QRectF(0, topBottom, bounds.width(), height));
        area->setDelegate(this);
        area->setBackgroundColor(Qt::transparent);
        area->setScrollsToTop(false);
        if (top)
            view()->insertSubviewBelow(area, top);
        else
            view()->addSubview(area);
        area->setUserInteractionEnabled(true);
        m_scrZoom = area;
    }
    if (m_outLinkWeb)
        return;
    auto *web = new BVWebView(m_scrZoom->bounds());
    web->setBackgroundColor(Qt::transparent);
    web->setUserInteractionEnabled(true);
    web->scrollView()->setDelegate(this);
    m_progressProxy = new ui::WebViewProgress(this);
    m_progressProxy->setWebViewProxyDelegate(this);
    m_progressProxy->setProgressDelegate(this);
    m_progressProxy->attach(web);
    web->setBridgeControllerDelegate(this);
    web->setController(this);
    m_scrZoom->addSubview(web);
    m_outLinkWeb = web;

    auto *spinner = new ui::ActivityIndicator(ui::ActivityIndicator::Style::Gray);
    spinner->setFrame(QRectF(0, 0, 30, 30));
    spinner->setBackgroundColor(Qt::transparent);
    spinner->setCenter(web->bounds().center());
    web->addSubview(spinner);
    m_activityIndicator = spinner;
    web->scrollView()->setScrollsToTop(true);

    const QUrl address = OutLinkPage::pageUrl(m_outlinkUrl);
    if (address.isEmpty())
        Log::line(QStringLiteral("refused to open the page address"));
    else
        web->loadRequest(address);
    web->registerBridge(m_progressProxy);

    const double h = top ? top->frame().height() : 64;
    auto *refresh = new KWRefreshTableHeaderView(QRectF(0, -h, web->scrollView()->frame().width(), h), 0,
                                                 QStringLiteral("PictureRefresh"));
    refresh->setIsHorizontalTable(true);
    refresh->setCircleColor(navColor());
    refresh->setBackgroundColor(Qt::transparent);
    refresh->setDelegate(this);
    refresh->setTag(kRefreshViewTag);
    web->scrollView()->addSubview(refresh);
    m_refreshTableHeaderView = refresh;
}

void OutLinkViewController::viewWillAppear(bool animated)
{
    QBCommonViewController::viewWillAppear(animated);
    Log::line(QStringLiteral("viewWillAppear"));
    m_isLogin = OutLinkPage::sendLoginStateIfChanged(m_outLinkWeb.data(), m_isLogin, MemberSession::shared().hasLogined());
}

void OutLinkViewController::viewWillDisappear(bool animated)
{
    QBCommonViewController::viewWillDisappear(animated);
    Log::line(QStringLiteral("viewWillDisappear"));
}

void OutLinkViewController::reloadLocalViewData()
{
    if (m_outLinkWeb)
        m_outLinkWeb->reload();
}

bool OutLinkViewController::webViewShouldStartLoad(ui::WebView &, const QString &urlText, ui::WebNavigationType,
                                                   bool mainFrame)
{
    // Frames load what they load; only the page's own navigations are filtered.
    if (!mainFrame)
        return true;
    if (!OutLinkPage::mainFrameAllowed(urlText))
        return false;
    if (urlText.left(7) != QLatin1String("http://") || !m_hasFinishLoad)
        return true;
    ui::NavigationController *navigation = Navigator::navigationFor(this);
    if (navigation && qobject_cast<OutLinkDetailViewController *>(navigation->topViewController()))
        return false;
    if (ui::ViewController *screen = Navigator::navigateToControllerWithOutLink(urlText, QString(), QString(), QString()))
        Navigator::show(screen, this);
    return false;
}

void OutLinkViewController::cancelLoadReports()
{
    for (platform::ScheduledHandle &report : m_loadReports)
        report.cancel();
    m_loadReports.clear();
}

void OutLinkViewController::webViewDidStartLoad(ui::WebView &)
{
    cancelLoadReports();
    setHeaderTitle(QStringLiteral("加载中..."));
    m_hasFinishLoad = false;
    if (m_scrZoom && m_scrZoom->zoomScale() > 1)
        m_scrZoom->setZoomScale(1, true);
    if (m_activityIndicator)
        m_activityIndicator->startAnimating();
    if (!platform::Reachability::shared().isReachable()
        && platform::Reachability::shared().status() != platform::Reachability::Status::Unknown) {
        showNoticeWithTitle(QStringLiteral("网络连接错误"), QStringLiteral("请检查网络链接后重试"));
        if (m_activityIndicator)
            m_activityIndicator->stopAnimating();
    }
}

void OutLinkViewController::webViewDidFinishLoad(ui::WebView &webView)
{
    webView.evaluateJavaScript(OutLinkPage::kTitleScript, platform::guard(this, [this](std::optional<QVariant> title) {
        if (title && title->canConvert<QString>())
            setHeaderTitle(title->toString());
    }));
    if (m_activityIndicator)
        m_activityIndicator->stopAnimating();
}

void OutLinkViewController::webViewDidFailLoad(ui::WebView &, const QString &error)
{
    Log::line(error);
    if (m_activityIndicator)
        m_activityIndicator->stopAnimating();
    m_loadReports.append(platform::Scheduler::instance().after(kFailureDelay, platform::guard(this, [this] {
        if (m_hasFinishLoad)
            setHeaderTitle(QStringLiteral("加载失败"));
    })));
}

void OutLinkViewController::allRequestFinish(ui::WebViewProgress &)
{
    m_loadReports.append(platform::Scheduler::instance().after(kFinishDelay, platform::guard(this, [this] {
        m_hasFinishLoad = true;
        stopLoading();
    })));
}

void OutLinkViewController::scrollViewDidScroll(ui::ScrollView &scrollView)
{
    if (m_outLinkWeb && &scrollView == m_outLinkWeb->scrollView() && scrollView.contentOffset().y() < 0
        && m_refreshTableHeaderView)
        m_refreshTableHeaderView->refreshScrollViewDidScroll(&scrollView);
}

void OutLinkViewController::scrollViewDidEndDragging(ui::ScrollView &scrollView, bool)
{
    if (m_outLinkWeb && &scrollView == m_outLinkWeb->scrollView() && scrollView.contentOffset().y() < 0
        && m_refreshTableHeaderView)
        m_refreshTableHeaderView->refreshScrollViewDidEndDragging(&scrollView);
}

ui::View *OutLinkViewController::viewForZoomingInScrollView(ui::ScrollView &)
{
    return m_outLinkWeb.data();
}

void OutLinkViewController::refreshTableHeaderDidTriggerRefresh(KWRefreshTableHeaderView *)
{
    m_reloading = true;
    m_hasFinishLoad = false;
    reloadLocalViewData();
}

std::optional<bool> OutLinkViewController::refreshTableHeaderDataSourceIsLoading(KWRefreshTableHeaderView *)
{
    return m_reloading;
}

std::optional<QDateTime> OutLinkViewController::refreshTableHeaderDataSourceLastUpdated(KWRefreshTableHeaderView *)
{
    return platform::Scheduler::instance().currentDateTime();
}

void OutLinkViewController::stopLoading()
{
    m_reloading = false;
    if (m_refreshTableHeaderView && m_outLinkWeb)
        m_refreshTableHeaderView->refreshScrollViewDataSourceDidFinishedLoading(m_outLinkWeb->scrollView());
}

void OutLinkViewController::refresh()
{
    refreshTableHeaderDidTriggerRefresh(m_refreshTableHeaderView.data());
}

void OutLinkViewController::topViewBeginRefresh(ui::ScrollView *scrollView)
{
    if (!scrollView)
        return;
    scrollView->setContentOffset(QPointF(0, kPullOffset), true);
    QPointer<ui::ScrollView> target(scrollView);
    platform::Scheduler::instance().after(kPullDelay, platform::guard(this, [this, target] {
        if (target)
            topRefreshOperationDone(target.data());
    }));
}

void OutLinkViewController::topRefreshOperationDone(ui::ScrollView *scrollView)
{
    if (!m_refreshTableHeaderView)
        return;
    m_refreshTableHeaderView->refreshScrollViewDidScroll(scrollView);
    m_refreshTableHeaderView->refreshScrollViewDidEndDragging(scrollView);
}

void OutLinkViewController::enableNavBar(const QJsonObject &message)
{
    OutLinkPage::enableNavBar(*this, m_viewTop.data(), m_scrZoom.data(), m_outLinkWeb.data(), message);
}

void OutLinkViewController::setNavTitle(const QJsonObject &message)
{
    const QJsonValue title = message.value(QStringLiteral("params")).toObject().value(QStringLiteral("title"));
    const QString text = title.isString() ? title.toString() : QString();
    Log::line(QStringLiteral("title:%1").arg(text));
    setHeaderTitle(text);
}

void OutLinkViewController::enableNavMenu(const QJsonObject &)
{
}

void OutLinkViewController::exit(const QJsonObject &)
{
    didTopLeftButtonTouched(nullptr);
}
