#pragma once

#include "share/SinaWeiboRequest.h"

#include "shell/SinaWeiboClient.h"

#include "platform/runtime/WeakSlot.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <functional>
#include <memory>
#include <set>

class SinaWeibo;
class SinaWeiboViewController;

// An error of the Sina Weibo client: its own ("SinaWeiboSDKErrorDomain": 202 "Invalid sso
// params", 21315 "Token expired", or a platform error code) or a transport error.
struct SinaWeiboError {
    QString domain;
    int code { 0 };
    QString description;
    QVariantMap errorInfo;

    static QString sdkDomain() { return QStringLiteral("SinaWeiboSDKErrorDomain"); }
};

// What the client reports to the object signing in. Every operation is optional.
class SinaWeiboDelegate : public platform::WeakAnchor {
public:
    virtual ~SinaWeiboDelegate() = default;
    virtual void sinaweiboDidLogIn(SinaWeibo &client) { Q_UNUSED(client); }
    virtual void sinaweiboDidLogOut(SinaWeibo &client) { Q_UNUSED(client); }
    virtual void sinaweiboLogInDidCancel(SinaWeibo &client) { Q_UNUSED(client); }
    virtual void sinaweiboLogInDidFailWithError(SinaWeibo &client, const SinaWeiboError &error)
    {
        Q_UNUSED(client);
        Q_UNUSED(error);
    }
    virtual void sinaweiboAccessTokenInvalidOrExpired(SinaWeibo &client, const SinaWeiboError &error)
    {
        Q_UNUSED(client);
        Q_UNUSED(error);
    }
};

// Shows the authorisation pages the client makes (pushed or presented); without it no page is
// shown and no result follows.
class SinaWeiboAuthorizeViewNavDelegate : public platform::WeakAnchor {
public:
    virtual ~SinaWeiboAuthorizeViewNavDelegate() = default;
    virtual void sinaWeiboAuthorizeViewNavWillAppear(SinaWeiboViewController *page) = 0;
};

// What the authorisation page tells its client.
class SinaWeiboAuthorizeViewDelegate : public platform::WeakAnchor {
public:
    virtual ~SinaWeiboAuthorizeViewDelegate() = default;
    virtual void authorizeViewDidRecieveAuthorizationCode(SinaWeiboViewController &page, const QString &code) = 0;
    virtual void authorizeViewDidFailWithErrorInfo(SinaWeiboViewController &page, const QVariantMap &errorInfo) = 0;
    virtual void authorizeViewDidCancel(SinaWeiboViewController &page) = 0;
};

// The process's Sina Weibo OAuth client: single sign-on through the Sina Weibo app (the shell's
// part), else the authorisation page; a still-valid token is checked with the server before it
// is reused; API requests go out with the token added. Addresses come from platform_hosts.json;
// without them nothing is sent.
class SinaWeibo : public QObject,
                  public SinaWeiboClient,
                  public SinaWeiboRequestDelegate,
                  public SinaWeiboAuthorizeViewDelegate {
    Q_OBJECT
public:
    SinaWeibo(const QString &appKey, const QString &appSecret, const QString &appRedirectURI,
              const QString &ssoCallbackScheme = QString());
    ~SinaWeibo() override;

    // The client the dispatcher holds, when it is one (nullptr before start-up made it).
    static SinaWeibo *shared();

    SinaWeiboDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(SinaWeiboDelegate *delegate) { m_delegate = delegate; }
    SinaWeiboAuthorizeViewNavDelegate *sinaWeiboAuthorizeViewNavDelegate() const { return m_navDelegate.get(); }
    void setSinaWeiboAuthorizeViewNavDelegate(SinaWeiboAuthorizeViewNavDelegate *d) { m_navDelegate = d; }
    bool isFullScreen() const { return m_isFullScreen; }
    void setIsFullScreen(bool on) { m_isFullScreen = on; }
    QObject *controller() const { return m_controller.data(); }
    void setController(QObject *controller) { m_controller = controller; }

    void logIn();
    void logInWhenWebLogout();
    void hasLogOutFromWeb();
    void logOut();
    // Forgets the authorisation in memory (the refresh token stays) and the open API host's
    // cookies; the stored record is left alone.
    void removeAuthData();
    void applicationDidBecomeActive();

    // nullptr without a valid authorisation (21315 follows on a later turn).
    SinaWeiboRequest *requestWithURL(const QString &path, QVariantMap *params, const QString &httpMethod,
                                     SinaWeiboRequestDelegate *delegate);
    void requestDidFinish(SinaWeiboRequest &request);
    void requestDidFailWithInvalidToken(const SinaWeiboError &error);

    // The running code exchange and API requests (for tests).
    SinaWeiboRequest *exchangeRequest() const { return m_request.get(); }
    int pendingRequestCount() const { return int(m_requests.size()); }

    void authorizeViewDidRecieveAuthorizationCode(SinaWeiboViewController &page, const QString &code) override;
    void authorizeViewDidFailWithErrorInfo(SinaWeiboViewController &page, const QVariantMap &errorInfo) override;
    void authorizeViewDidCancel(SinaWeiboViewController &page) override;

    void requestDidFailWithError(SinaWeiboRequest *request, const HttpError &error) override;
    void requestDidFinishLoadingWithResult(SinaWeiboRequest &request, const QJsonValue &result,
                                           const QByteArray &raw) override;

protected:
    void reportLogIn() override;
    void reportCancel() override;
    void reportFailure(int code, const QString &description, const QVariantMap &info) override;

private:
    void startAuthorisation();
    void requestAccessTokenWithAuthorizationCode(const QString &code);
    void notifyTokenExpired(SinaWeiboRequestDelegate *delegate);

    platform::WeakSlot<SinaWeiboDelegate> m_delegate;
    platform::WeakSlot<SinaWeiboAuthorizeViewNavDelegate> m_navDelegate;
    bool m_isFullScreen { false };
    QPointer<QObject> m_controller;
    std::unique_ptr<SinaWeiboRequest> m_request;
    std::unique_ptr<SinaWeiboRequest> m_tokenCheck;
    std::set<std::unique_ptr<SinaWeiboRequest>> m_requests;
};
