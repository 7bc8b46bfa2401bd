/*
 * The page screen built on OutLinkWebScreen. viewDidLoad paints the top bar and schedules
 * configureWebView, which builds the page area, web view, spinner and pull-down refresh header,
 * then loads the page. Load callbacks drive the spinner, the title and m_hasFinishLoad. That flag
 * is set only by a report 0.5 s after all requests finish, and it is cleared by each new start or
 * pull. Until it is set, main-frame links load in place; afterwards http links open new screens.
 * m_reloading is cleared by the same finish report.
 */
#include "content/OutLinkViewController.h"

#include "content/OutLinkDetailViewController.h"
#include "content/OutLinkPage.h"

#include "core/Theme.h"
#include "core/config/Json_Decoder.h"
#include "core/session/MemberSession.h"

#include "shell/Navigator.h"

#include "platform/controls/ActivityIndicator.h"
#include "platform/controls/Label.h"
#include "platform/device/Reachability.h"
#include "platform/navigation/NavigationController.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QDateTime>

using platform::Log;

OutLinkViewController::OutLinkViewController() : OutLinkWebScreen(true) {}

// Only values present in the route and parameters replace the defaults of an empty address and a
// non-module page.
OutLinkViewController::OutLinkViewController(const OutLinkScreen &page, const ScreenRoute &route) : OutLinkWebScreen(true)
{
    if (route.address)
        m_outlinkUrl = *route.address;
    if (page.isModuleView)
        m_isModuleView = *page.isModuleView;
}
OutLinkViewController::~OutLinkViewController() = default;

void OutLinkViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    configureTopBar();
    view()->setBackgroundColor(theme::pageBackground());
    m_viewTop = topBar().view();
    const QString moduleId = idString();
    // A module page takes its model, title and buttons; a non-module page with an id gets that
    // module's colours but plain buttons; with no id, paint and buttons are both plain.
    if (!moduleId.isNull()) {
        if (m_isModuleView) {
            m_itemModel = Json_Decoder::get_moduleWithId(moduleId);
            topBar().setTitle(TopBar::moduleTitle(moduleId));
            applyChromeButtons(ModuleChrome::forModule(moduleId));
        } else {
            applyChromeButtons(ModuleChrome::forModule(QString()));
        }
        topBar().paint(ModuleChrome::forModule(moduleId));
    } else {
        topBar().paint(ModuleChrome::forModule(QString()));
        applyChromeButtons(ModuleChrome::forModule(QString()));
    }
    // The web view is built 0.5 s later; m_isLogin is set true, so sendLoginState compares the
    // member's state against logged in.
    platform::Scheduler::instance().after(kBuildDelay, platform::guard(this, [this] { configureWebView(); }));
    m_isLogin = true;
    Log::line(QStringLiteral("viewDidLoad"));
}

void OutLinkViewController::configureWebView()
{
    ui::View *top = m_viewTop.data();
    // Each step is skipped once done, so a second call builds neither a second area nor a second
    // web view; a module page's area ends above the model's bottom padding.
    if (!m_scrZoom) {
        double bottom = view()->bounds().height();
        if (m_isModuleView && m_itemModel)
            bottom -= m_itemModel->viewPaddingBottom();
        addPageArea(bottom);
        m_scrZoom->setUserInteractionEnabled(true);
    }
    if (m_outLinkWeb)
        return;
    BVWebView *web = addPageWeb();
    web->scrollView()->setDelegate(this);

    auto *spinner = new ui::ActivityIndicator(ui::ActivityIndicator::Style::Gray);
    spinner->setFrame(QRectF(0, 0, 30, 30));
    spinner->setBackgroundColor(Qt::transparent);
    spinner->setCenter(web->bounds().center());
    web->addSubview(spinner);
    m_activityIndicator = spinner;
    loadPage();

    // The header sits just above the content at −h with height h, h being the bar height or 64: a
    // 64-high bar gives (0, −64, width, 64).
    const double h = top ? top->frame().height() : 64;
    auto *refresh = new KWRefreshTableHeaderView(QRectF(0, -h, web->scrollView()->frame().width(), h), 0,
                                                 QStringLiteral("PictureRefresh"));
    refresh->setIsHorizontalTable(true);
    refresh->setCircleColor(topBar().navColor());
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
    sendLoginState();
}

void OutLinkViewController::viewWillDisappear(bool animated)
{
    QBCommonViewController::viewWillDisappear(animated);
    Log::line(QStringLiteral("viewWillDisappear"));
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
    const QList<ui::ViewController *> stack = Navigator::stack(this);
    // With a detail screen already on top, the link is dropped instead of stacking another screen.
    if (!stack.isEmpty() && qobject_cast<OutLinkDetailViewController *>(stack.last()))
        return false;
    if (ui::ViewController *screen = Navigator::navigateToControllerWithOutLink(urlText, QString(), QString(), QString()))
        Navigator::show(screen, this);
    return false;
}

void OutLinkViewController::webViewDidStartLoad(ui::WebView &)
{
    // The previous load's reports are cancelled and the flag cleared, so links tapped during this
    // load stay in place.
    beginPageLoad();
    m_hasFinishLoad = false;
    if (m_activityIndicator)
        m_activityIndicator->startAnimating();
    if (noticeWhenOffline() && m_activityIndicator)
        m_activityIndicator->stopAnimating();
}

void OutLinkViewController::webViewDidFinishLoad(ui::WebView &webView)
{
    takePageTitle(webView);
    if (m_activityIndicator)
        m_activityIndicator->stopAnimating();
}

void OutLinkViewController::webViewDidFailLoad(ui::WebView &, const QString &error)
{
    Log::line(error);
    if (m_activityIndicator)
        m_activityIndicator->stopAnimating();
    // The failure title shows only if the 0.5 s finish report has set m_hasFinishLoad by the time
    // this 0.6 s report runs; a new load cancels both.
    m_loadReports.append(platform::Scheduler::instance().after(kFailureDelay, platform::guard(this, [this] {
        if (m_hasFinishLoad)
            topBar().setTitle(QStringLiteral("加载失败"));
    })));
}

void OutLinkViewController::allRequestFinish(ui::WebViewProgress &)
{
    // Stored so a load starting within 0.5 s cancels it; it also ends a pull-to-refresh.
    m_loadReports.append(platform::Scheduler::instance().after(kFinishDelay, platform::guard(this, [this] {
        m_hasFinishLoad = true;
        stopLoading();
    })));
}

void OutLinkViewController::scrollViewDidScroll(ui::ScrollView &scrollView)
{
    // The page area shares this delegate; only the web view's own scroll, pulled past its top (y <
    // 0), reaches the header.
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

void OutLinkViewController::refreshTableHeaderDidTriggerRefresh(KWRefreshTableHeaderView *)
{
    // m_reloading tells the header it is loading until the finish report calls stopLoading.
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
    // The content is scrolled to −72, then after 0.4 s the header is fed a scroll and an end of
    // drag so it starts its refresh; a scroll view gone by then is skipped.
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

void OutLinkViewController::setNavTitle(const QJsonObject &message)
{
    const QJsonValue title = message.value(QStringLiteral("params")).toObject().value(QStringLiteral("title"));
    // A missing or non-string title clears the bar's title; {"params":{"title":"News"}} shows
    // "News".
    const QString text = title.isString() ? title.toString() : QString();
    Log::line(QStringLiteral("title:%1").arg(text));
    topBar().setTitle(text);
}

// The menu request is accepted and ignored on this screen.
void OutLinkViewController::enableNavMenu(const QJsonObject &)
{
}
