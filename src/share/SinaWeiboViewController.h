#pragma once

#include "share/OAuthWebPage.h"

#include "platform/navigation/NavigationController.h"
#include "platform/runtime/WeakSlot.h"

#include <QtCore/QPointer>
#include <QtCore/QVariantMap>

class SinaWeiboAuthorizeViewDelegate;

// Sina Weibo's authorisation page in a web view under a "新浪微博" header with a back button.
// It catches the redirect to the app's redirect address and hands the code (or the error) to
// its client. Only a navigation whose scheme, host and path equal the redirect address counts
// as the redirect; only http(s) addresses load.
class SinaWeiboViewController : public OAuthWebPage {
    Q_OBJECT
public:
    SinaWeiboViewController(const QVariantMap &authParams, SinaWeiboAuthorizeViewDelegate *delegate);
    ~SinaWeiboViewController() override;

    QVariantMap authParams() const { return m_authParams; }
    QString appRedirectURI() const { return m_appRedirectURI; }
    bool isFromLogView() const { return m_isFromLogView; }
    void setIsFromLogView(bool on) { m_isFromLogView = on; }
    // The address the page loads ("oauth2/authorize" with the parameters); empty without a
    // configured host.
    QUrl authorizeURL() const;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void show();
    void hide();
    void cancel();
    void didTopLeftButtonTouched() override;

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
    bool m_isFromLogView { false };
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
