#pragma once

#include "content/BVWebView.h"

#include "shell/QBCommonViewController.h"

#include "platform/runtime/Scheduler.h"
#include "platform/views/ScrollView.h"
#include "platform/web/WebViewProgress.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

// What the two outlink screens (a module's or a link's page, and the in-app browser) are built
// on: the page's address, the zoomable page area under the top bar holding the web view, whose
// navigation reaches the screen through a progress tracker and whose script interface reaches
// it as the bridge's controller; the page's title in the top bar; the top bar shown or hidden by
// the page; the login-state event; the delayed reports of a load, which a new load cancels.
class OutLinkWebScreen : public QBCommonViewController,
                         public ui::WebViewDelegate,
                         public ui::WebViewProgressDelegate,
                         public ui::ScrollViewDelegate,
                         public BridgeControllerDelegate {
    Q_OBJECT
public:
    static constexpr double kFinishDelay = 0.5;
    static constexpr double kFailureDelay = 0.6;

    ~OutLinkWebScreen() override;

    QString outlinkUrl() const { return m_outlinkUrl; }
    void set_outlinkUrl(const QString &url) { m_outlinkUrl = url; }
    static QString replaceUnicode(const QString &text);

    ui::View *viewTop() const { return m_viewTop.data(); }
    ui::ScrollView *scrZoom() const { return m_scrZoom.data(); }
    BVWebView *outLinkWeb() const { return m_outLinkWeb.data(); }
    bool isLogin() const { return m_isLogin; }
    // The shown title text.
    QString headerTitleText() const;

    void reloadLocalViewData() override;
    ui::View *viewForZoomingInScrollView(ui::ScrollView &scrollView) override;
    void enableNavBar(const QJsonObject &message) override;
    void exit(const QJsonObject &message) override;

protected:
    // `loggedIn` is the member state the page is taken to know at first.
    explicit OutLinkWebScreen(bool loggedIn);

    // The page area from the top bar's bottom down to `bottom` (below the bar in the view order).
    void addPageArea(double bottom);
    // The web view filling the page area, wired to this screen; nothing is loaded yet.
    BVWebView *addPageWeb();
    // Loads the page's address (refused with a log line when it is no http(s) address) and opens
    // the script interface.
    void loadPage();
    // A new load: the last one's reports are cancelled, the title says so and the zoom is undone.
    void beginPageLoad();
    // Shows the network notice when the network is known to be down; true then.
    bool noticeWhenOffline();
    // The page's own title into the top bar, once the page answers.
    void takePageTitle(ui::WebView &webView);
    void cancelLoadReports();
    // Sends the page the member's state when it changed since the page last saw it.
    void sendLoginState();

    QString m_outlinkUrl;
    // The delayed reports of the current load; a new load cancels them.
    QList<platform::ScheduledHandle> m_loadReports;
    QPointer<ui::View> m_viewTop;
    QPointer<ui::ScrollView> m_scrZoom;
    QPointer<BVWebView> m_outLinkWeb;
    ui::WebViewProgress *m_progressProxy { nullptr };
    bool m_isLogin;
};
