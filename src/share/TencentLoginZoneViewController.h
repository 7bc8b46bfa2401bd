#pragma once

#include "core/net/HttpTransfer.h"

#include "share/OAuthWebPage.h"

#include "platform/runtime/WeakSlot.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtCore/QVariantMap>

class TencentLoginZoneViewController;

// What the QZone sign-in page tells its client. Every operation is optional.
class TencentLoginViewDelegate : public platform::WeakAnchor {
public:
    virtual ~TencentLoginViewDelegate() = default;
    virtual void dialogDidComplete(TencentLoginZoneViewController &page) { Q_UNUSED(page); }
    virtual void dialogDidNotComplete(TencentLoginZoneViewController &page) { Q_UNUSED(page); }
    virtual void dialogCompleteWithUrl(const QUrl &url) { Q_UNUSED(url); }
    virtual void dialogDidNotCompleteWithUrl(const QUrl &url) { Q_UNUSED(url); }
    virtual void dialogDidFailWithError(TencentLoginZoneViewController &page, const QString &error)
    {
        Q_UNUSED(page);
        Q_UNUSED(error);
    }
    // The token from the redirect; `expirationDate` is invalid when the redirect gave none.
    virtual void tencentDialogLogin(const QString &accessToken, const QDateTime &expirationDate)
    {
        Q_UNUSED(accessToken);
        Q_UNUSED(expirationDate);
    }
    virtual void tencentDialogNotLogin(bool cancelled) { Q_UNUSED(cancelled); }
    virtual void tencentDidNotNetWork() {}
};

// Whoever shows the QZone sign-in page (the share panel pushes or presents it).
class tencentLoginZoneViewControllerDelegate : public platform::WeakAnchor {
public:
    virtual ~tencentLoginZoneViewControllerDelegate() = default;
    virtual void tencentLoginZoneViewWillAppear(TencentLoginZoneViewController *page) { Q_UNUSED(page); }
    virtual void tencentLoginZoneViewDisWillAppear(TencentLoginZoneViewController *page) { Q_UNUSED(page); }
};

// QZone's sign-in page in a web view under a "QQ空间" header with a back button. It loads the
// authorisation address with its parameters and catches the redirect to the app's redirect
// address ("redirect_uri" of the parameters): only a navigation whose scheme, host, port and
// path equal that address gives the token (from its fragment or query); only http(s) addresses
// load, and no other navigation carrying a token does.
class TencentLoginZoneViewController : public OAuthWebPage {
    Q_OBJECT
public:
    TencentLoginZoneViewController(const QString &serverURL, const QVariantMap &params, TencentLoginViewDelegate *delegate);
    ~TencentLoginZoneViewController() override;

    QVariantMap params() const { return m_params; }
    // The address the page loads: the server address with the parameters, each value escaped once.
    QUrl loadURL() const;
    TencentLoginViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(TencentLoginViewDelegate *delegate) { m_delegate = delegate; }

    void viewDidLoad() override;
    bool shouldAutorotate() const override { return true; }

    void show();
    void dismissWithSuccess(bool success, bool animated);
    void dismissWithError(const QString &error, bool animated);
    void dialogDidCancel(const QUrl &url);
    void dialogDidSucceed(const QUrl &url);
    void cancel();
    void didTopLeftButtonTouched() override;

    bool webViewShouldStartLoad(ui::WebView &webView, const QString &urlText, ui::WebNavigationType type,
                                bool mainFrame) override;
    void webViewDidFinishLoad(ui::WebView &webView) override;
    void webViewDidFailLoad(ui::WebView &webView, const QString &error) override;

    static inline const QString kTitle = QStringLiteral("QQ空间");

private:
    void close(bool animated);

    QString m_serverURL;
    QVariantMap m_params;
    QString m_redirectURI;
    platform::WeakSlot<TencentLoginViewDelegate> m_delegate;
    bool m_tokenTaken { false };
    bool m_closing { false };
};
