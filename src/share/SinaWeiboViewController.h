#pragma once

#include "platform/ActivityIndicator.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/NavigationController.h"
#include "platform/ViewController.h"
#include "platform/WeakSlot.h"
#include "platform/WebView.h"

#include <QtCore/QPointer>
#include <QtCore/QVariantMap>

class SinaWeiboAuthorizeViewDelegate;

// Sina Weibo's authorisation page in a web view under a "新浪微博" header with a back button.
// It catches the redirect to the app's redirect address and hands the code (or the error) to
// its client. Only a navigation whose scheme, host and path equal the redirect address counts
// as the redirect; only http(s) addresses load.
class SinaWeiboViewController : public ui::ViewController, public ui::WebViewDelegate {
    Q_OBJECT
public:
    SinaWeiboViewController(const QVariantMap &authParams, SinaWeiboAuthorizeViewDelegate *delegate);
    ~SinaWeiboViewController() override;

    QVariantMap authParams() const { return m_authParams; }
    QString appRedirectURI() const { return m_appRedirectURI; }
    bool isFullScreen() const { return m_isFullScreen; }
    void setIsFullScreen(bool on) { m_isFullScreen = on; }
    bool isFromLogView() const { return m_isFromLogView; }
    void setIsFromLogView(bool on) { m_isFromLogView = on; }
    QObject *controller() const { return m_controller.data(); }
    void setController(QObject *controller) { m_controller = controller; }
    // The address the page loads ("oauth2/authorize" with the parameters); empty without a
    // configured host.
    QUrl authorizeURL() const;

    ui::WebView *webView() const { return m_webView.data(); }
    ui::Button *backButton() const { return m_backButton.data(); }
    ui::Label *titleLabel() const { return m_titleLabel.data(); }
    ui::ActivityIndicator *indicatorView() const { return m_indicator.data(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    ui::InterfaceOrientations supportedInterfaceOrientations() const override;

    void show();
    void hide();
    void cancel();
    void didTopLeftButtonTouched();

    bool webViewShouldStartLoad(ui::WebView &webView, const QString &urlText, ui::WebNavigationType type,
                                bool mainFrame) override;
    void webViewDidFinishLoad(ui::WebView &webView) override;
    void webViewDidFailLoad(ui::WebView &webView, const QString &error) override;

private:
    void sizeToFitOrientation();
    void closeAfterResult();

    QVariantMap m_authParams;
    QString m_appRedirectURI;
    platform::WeakSlot<SinaWeiboAuthorizeViewDelegate> m_delegate;
    bool m_isFullScreen { false };
    bool m_isFromLogView { false };
    QPointer<QObject> m_controller;
    QPointer<ui::WebView> m_webView;
    QPointer<ui::Button> m_backButton;
    QPointer<ui::Label> m_titleLabel;
    QPointer<ui::ActivityIndicator> m_indicator;
    bool m_resultGiven { false };
};

// The navigation controller that carries a presented page; its top screen decides rotation.
class CustomNavigationController : public ui::NavigationController {
    Q_OBJECT
public:
    using ui::NavigationController::NavigationController;
    bool shouldAutorotate() const override;
    ui::InterfaceOrientations supportedInterfaceOrientations() const override;
};
