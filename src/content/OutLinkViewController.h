#pragma once

#include "content/OutLinkWebScreen.h"

#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRoute.h"

#include "widgets/KWRefreshTableHeaderView.h"

#include "platform/runtime/Scheduler.h"
#include "platform/views/ScrollView.h"
#include "platform/web/WebViewProgress.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

#include <optional>

#include "core/config/PlistModuleListModel.h"

namespace ui {
class ActivityIndicator;
}

// The web page screen of an "h5" module or of a link that asks for a page of its own. The page
// is built 0.5 s after the screen loads; the page's title becomes the screen's; it can be pulled
// down to reload; once it has completely loaded, the http links tapped in it open new screens.
class OutLinkViewController : public OutLinkWebScreen, public KWRefreshTableHeaderDelegate {
    Q_OBJECT
public:
    static constexpr double kBuildDelay = 0.5;
    static constexpr double kPullOffset = -72;
    static constexpr double kPullDelay = 0.4;
    static constexpr int kRefreshViewTag = 1;

    OutLinkViewController();
    // Opened by route: the route's address is the page, the parameter set says whether it is a
    // module page.
    OutLinkViewController(const OutLinkScreen &page, const ScreenRoute &route);
    ~OutLinkViewController() override;

    bool isModuleView() const { return m_isModuleView; }
    void setIsModuleView(bool isModuleView) { m_isModuleView = isModuleView; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void configureWebView();
    void refresh();
    void stopLoading();
    void topViewBeginRefresh(ui::ScrollView *scrollView);

    ui::ActivityIndicator *activityIndicator() const { return m_activityIndicator.data(); }
    KWRefreshTableHeaderView *refreshTableHeaderView() const { return m_refreshTableHeaderView.data(); }
    bool hasFinishLoad() const { return m_hasFinishLoad; }
    bool isReloading() const { return m_reloading; }

    // Web view (through the progress tracker).
    bool webViewShouldStartLoad(ui::WebView &webView, const QString &urlText, ui::WebNavigationType type,
                                bool mainFrame) override;
    void webViewDidStartLoad(ui::WebView &webView) override;
    void webViewDidFinishLoad(ui::WebView &webView) override;
    void webViewDidFailLoad(ui::WebView &webView, const QString &error) override;
    void allRequestFinish(ui::WebViewProgress &progress) override;

    // Scroll views.
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView &scrollView, bool willDecelerate) override;

    // Refresh view.
    void refreshTableHeaderDidTriggerRefresh(KWRefreshTableHeaderView *view) override;
    std::optional<bool> refreshTableHeaderDataSourceIsLoading(KWRefreshTableHeaderView *view) override;
    std::optional<QDateTime> refreshTableHeaderDataSourceLastUpdated(KWRefreshTableHeaderView *view) override;

    // Script interface.
    void setNavTitle(const QJsonObject &message) override;
    void enableNavMenu(const QJsonObject &message) override;

private:
    void topRefreshOperationDone(ui::ScrollView *scrollView);

    bool m_isModuleView { false };
    std::optional<PlistModuleListModel> m_itemModel;
    QPointer<ui::ActivityIndicator> m_activityIndicator;
    QPointer<KWRefreshTableHeaderView> m_refreshTableHeaderView;
    bool m_hasFinishLoad { false };
    bool m_reloading { false };
};
