#pragma once

#include "content/OutLinkWebScreen.h"

#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRoute.h"

#include "platform/runtime/Scheduler.h"
#include "platform/views/ScrollView.h"
#include "platform/web/WebViewProgress.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <optional>

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/controls/ProgressView.h"

// The in-app browser pushed for an http link: the page under the top bar with a thin progress
// bar, its own history behind the back button (and "关闭" to leave at once), the site named
// behind the page, and a tool sheet (refresh, copy link, open in the browser). The page reaches
// the H5 script interface and the old-style requests in address fragments.
class OutLinkDetailViewController : public OutLinkWebScreen {
    Q_OBJECT
public:
    static constexpr double kSheetHeight = 200;
    static constexpr double kSheetSeconds = 0.38;

    OutLinkDetailViewController();
    // Opened by route: the route's address is the page.
    explicit OutLinkDetailViewController(const ScreenRoute &route);
    ~OutLinkDetailViewController() override;


    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didTopLeftButtonTouched(ui::Button *sender) override;
    void didTopRightButtonTouched(ui::Button *sender) override;

    void configureWebView();
    void configureTooleView();
    void resetMenuItems(bool refresh, bool copy, bool openInBrowser);
    void showTooleView();
    void hideTooleView();
    void refresh();
    void copyUrl();
    void openInBrowser();

    // Old-style requests: "getUserInfo" and "getSystemInfo" call the page function of that name
    // with the user or device JSON; "goUcenter" opens the user centre or the sign-in screen.
    void runJavaScriptFunc(const QString &functionName, const std::optional<QString> &parameter);
    static QJsonObject userInfoAnswer(const std::optional<QString> &parameter);
    static QJsonObject deviceInfoAnswer(const std::optional<QString> &parameter);

    ui::ProgressView *progressView() const { return m_progressView.data(); }
    ui::Button *closeButton() const { return m_closeButton.data(); }
    ui::Button *tooleHiddenView() const { return m_tooleHiddenView.data(); }
    ui::View *tooleView() const { return m_tooleView.data(); }
    ui::View *menuRefresh() const { return m_menuRefresh.data(); }
    ui::View *menuCopyUrl() const { return m_menuCopyUrl.data(); }
    ui::View *menuOpenInBrower() const { return m_menuOpenInBrower.data(); }
    ui::Label *urlLabel() const { return m_urlLabel.data(); }
    QUrl urlHost() const { return m_urlHost; }

    bool webViewShouldStartLoad(ui::WebView &webView, const QString &urlText, ui::WebNavigationType type,
                                bool mainFrame) override;
    void webViewDidStartLoad(ui::WebView &webView) override;
    void webViewDidFinishLoad(ui::WebView &webView) override;
    void webViewDidFailLoad(ui::WebView &webView, const QString &error) override;
    void webViewProgress(ui::WebViewProgress &progress, double value) override;
    void allRequestFinish(ui::WebViewProgress &progress) override;

    void setNavTitle(const QJsonObject &message) override;
    void enableNavMenu(const QJsonObject &message) override;

private:
    ui::View *getMenuItem(const QString &image, std::function<void()> action, const QString &label);
    void showDipUrlLabel();
    void setBackImages();
    void evaluateWithJSON(const QString &functionName, const QJsonObject &answer, const QString &pageAddress);

    QPointer<ui::ProgressView> m_progressView;
    QPointer<ui::Button> m_closeButton;
    QPointer<ui::Button> m_tooleHiddenView;
    QPointer<ui::View> m_tooleView;
    QPointer<ui::View> m_menuRefresh;
    QPointer<ui::View> m_menuCopyUrl;
    QPointer<ui::View> m_menuOpenInBrower;
    QPointer<ui::Label> m_urlLabel;
    QUrl m_urlHost;
};
