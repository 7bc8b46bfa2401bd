#pragma once

#include "share/TencentApiCall.h"
#include "share/TencentGraphRequest.h"
#include "share/TencentLoginZoneViewController.h"

#include "platform/runtime/WeakSlot.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <map>
#include <memory>

// What the QZone client tells the object that holds it. Every operation is optional.
class TencentZoneSessionDelegate : public platform::WeakAnchor {
public:
    virtual ~TencentZoneSessionDelegate() = default;
    virtual void tencentDidLogin() {}
    virtual void tencentDidNotLogin(bool cancelled) { Q_UNUSED(cancelled); }
    virtual void tencentDidNotNetWork() {}
    virtual void getUserInfoResponse(const TencentApiCallResponse &response) { Q_UNUSED(response); }
    virtual void getListAlbumResponse(const TencentApiCallResponse &response) { Q_UNUSED(response); }
    virtual void getListPhotoResponse(const TencentApiCallResponse &response) { Q_UNUSED(response); }
    virtual void addShareResponse(const TencentApiCallResponse &response) { Q_UNUSED(response); }
    virtual void uploadPicResponse(const TencentApiCallResponse &response) { Q_UNUSED(response); }
    virtual void addAlbumResponse(const TencentApiCallResponse &response) { Q_UNUSED(response); }
    virtual void addOneBlogResponse(const TencentApiCallResponse &response) { Q_UNUSED(response); }
    virtual void checkPageFansResponse(const TencentApiCallResponse &response) { Q_UNUSED(response); }
    virtual void addTopicResponse(const TencentApiCallResponse &response) { Q_UNUSED(response); }
};

// QZone's web OAuth 2 client: it signs the member in on its page (or in the system browser),
// reads the open id through the graph path "me", keeps the authorisation under
// "tenxunZoneAuthData" (a keychain-held default) and makes the Graph API calls. The addresses
// come from the package's "qzoneBase" and "qzoneRedirect"; without a base nothing is sent.
class TencentZoneOAuth : public QObject,
                         public TencentLoginViewDelegate,
                         private TencentGraphRequestDelegate,
                         private TencentApiCallDelegate {
    Q_OBJECT
public:
    TencentZoneOAuth(const QString &appId, TencentZoneSessionDelegate *sessionDelegate);
    ~TencentZoneOAuth() override;

    QString appId() const { return m_appId; }
    QString accessToken() const { return m_accessToken; }
    void setAccessToken(const QString &token);
    QDateTime expirationDate() const { return m_expirationDate; }
    void setExpirationDate(const QDateTime &date) { m_expirationDate = date; }
    QString openId() const { return m_openId; }
    void setOpenId(const QString &openId) { m_openId = openId; }
    QString redirectURI() const { return m_redirectURI; }
    void setRedirectURI(const QString &uri) { m_redirectURI = uri; }
    QStringList permissions() const { return m_permissions; }
    QString localAppId() const { return m_localAppId; }
    TencentZoneSessionDelegate *sessionDelegate() const { return m_sessionDelegate.get(); }
    void setSessionDelegate(TencentZoneSessionDelegate *delegate) { m_sessionDelegate = delegate; }
    tencentLoginZoneViewControllerDelegate *pageDelegate() const { return m_pageDelegate.get(); }
    void setPageDelegate(tencentLoginZoneViewControllerDelegate *delegate) { m_pageDelegate = delegate; }
    bool isFullScreen() const { return m_isFullScreen; }
    void setIsFullScreen(bool on) { m_isFullScreen = on; }
    QObject *controller() const { return m_controller.data(); }
    void setController(QObject *controller) { m_controller = controller; }
    TencentLoginZoneViewController *tencentLoginZoneView() const { return m_page.data(); }
    TencentGraphRequest *request() const { return m_request.get(); }
    int runningApiCalls() const { return int(m_apiRequests.size()); }

    void authorize(const QStringList &permissions, bool inSafari);
    void authorize(const QStringList &permissions, const QString &localAppId, bool inSafari);
    void authorizeWithTencentAppAuthInSafari(bool inSafari);
    // The browser road's answer; false for a URL that does not begin with getOwnBaseUrl().
    bool handleOpenURL(const QUrl &url);
    // Removes the stored authorisation; the one in memory stays.
    void logout(QObject *sender = nullptr);
    bool isSessionValid() const;
    bool isOpenIdValid() const;
    QString getOwnBaseUrl() const;

    // "method" names the API path; without it nothing is sent (nullptr).
    TencentGraphRequest *requestWithParams(QVariantMap params, TencentGraphRequestDelegate *delegate);
    TencentGraphRequest *requestWithMethodName(const QString &methodName, const QVariantMap &params,
                                               const QString &httpMethod, TencentGraphRequestDelegate *delegate);
    TencentGraphRequest *requestWithGraphPath(const QString &graphPath, TencentGraphRequestDelegate *delegate);
    TencentGraphRequest *requestWithGraphPath(const QString &graphPath, const QVariantMap &params,
                                              TencentGraphRequestDelegate *delegate);
    TencentGraphRequest *requestWithGraphPath(const QString &graphPath, const QVariantMap &params,
                                              const QString &httpMethod, TencentGraphRequestDelegate *delegate);

    // Each false at once without a valid authorisation and open id (or a configured base).
    bool getUserInfo();
    bool getListAlbum();
    bool getListPhotoWithParams(const QVariantMap &params);
    // Restores a complete stored authorisation first.
    bool addShareWithParams(const QVariantMap &params);
    bool uploadPicWithParams(const QVariantMap &params);
    bool addAlbumWithParams(const QVariantMap &params);
    bool addOneBlogWithParams(const QVariantMap &params);
    bool checkPageFansWithParams(const QVariantMap &params);
    bool addTopicWithParams(const QVariantMap &params);

    void tencentDialogLogin(const QString &accessToken, const QDateTime &expirationDate) override;
    void tencentDialogNotLogin(bool cancelled) override;
    void tencentDidNotNetWork() override;

    // The JSON object of an open-id reply, inside its "callback( ... );" wrapper when it has one;
    // empty when there is none.
    static QJsonObject openIdReply(const QByteArray &data);

    static inline const QString kAuthDataKey = QStringLiteral("tenxunZoneAuthData");
    // The stored authorisation when it holds all five of its keys ("TokenKey", "openid",
    // "client_id", "expirationDate", "appId"); empty otherwise.
    static QVariantMap storedAuthorisation();

private:
    using Handler = void (TencentZoneSessionDelegate::*)(const TencentApiCallResponse &);

    TencentGraphRequest *openUrl(const QString &url, QVariantMap params, const QString &httpMethod,
                                 TencentGraphRequestDelegate *delegate);
    bool callApi(const QString &path, const QString &httpMethod, const QVariantMap &params, Handler handler);
    void requestDidLoad(TencentGraphRequest &request, const QByteArray &data) override;
    void requestDidFailWithError(TencentGraphRequest &request, const HttpError &error) override;
    void apiCallDidFinish(TencentApiCall &call, const TencentApiCallResponse &response) override;
    void closePage(bool success);

    QString m_appId;
    QString m_accessToken;
    QDateTime m_expirationDate;
    QString m_openId;
    QString m_redirectURI;
    QStringList m_permissions;
    QString m_localAppId;
    platform::WeakSlot<TencentZoneSessionDelegate> m_sessionDelegate;
    platform::WeakSlot<tencentLoginZoneViewControllerDelegate> m_pageDelegate;
    bool m_isFullScreen { false };
    QPointer<QObject> m_controller;
    QPointer<TencentLoginZoneViewController> m_page;
    std::unique_ptr<TencentGraphRequest> m_request;
    TencentGraphRequest *m_openIdRequest { nullptr };
    std::map<int, std::pair<std::unique_ptr<TencentApiCall>, Handler>> m_apiRequests;
};
