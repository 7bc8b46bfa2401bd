#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include "platform/runtime/WeakSlot.h"

#include <functional>
#include <optional>

namespace platform::vendor {

// A message of the QQ app's content exchange: its kind and the fields filled for it.
struct QQContentMessage {
    enum Kind { Text = 0, Image = 1, Audio = 2, Video = 3, ImageOrVideo = 4 };
    int kind { Text };
    QString text;
    QByteArray imageData;
    QString url;
    QByteArray previewImageData;
    QString videoUrl;
};

// The QQ app asking this app for content: one message object per item it wants.
struct QQContentRequest {
    int seq { 0 };
    QList<QQContentMessage> messages;
};

// A content answer, from this app to QQ or from QQ to this app (pictures among its messages).
struct QQContentResponse {
    int seq { 0 };
    QList<QQContentMessage> messages;
};

// The API-interface role of the QQ authorisation's owner: requests and responses the QQ app
// sends this app through the incoming-URL road.
class QQAppRequestDelegate : public platform::WeakAnchor {
public:
    virtual ~QQAppRequestDelegate() = default;
    virtual bool onQQRequest(const QQContentRequest &request) = 0;
    // `response` is null when the QQ app's answer carried none.
    virtual bool onQQResponse(const QQContentResponse *response) = 0;
};

// An API reply of the QQ open SDK (user information and the like).
struct TencentApiResponse {
    int retCode { 0 };
    int detailRetCode { 0 };
    QJsonObject jsonResponse;
    QString errorMsg;
};

class TencentOAuth;

// The session role of the QQ authorisation's owner.
class TencentSessionDelegate {
public:
    virtual ~TencentSessionDelegate() = default;
    virtual void tencentDidLogin() = 0;
    virtual void tencentDidNotLogin(bool cancelled) = 0;
    virtual void tencentDidNotNetWork() = 0;
    virtual void getUserInfoResponse(const TencentApiResponse &response) { (void)response; }
    // The token lacks `permissions`: true lets the SDK ask for them itself; false says the
    // owner has started that authorisation.
    virtual bool tencentNeedPerformIncrAuth(TencentOAuth &oauth, const QStringList &permissions)
    {
        (void)oauth;
        (void)permissions;
        return true;
    }
    // The token has expired: true lets the SDK authorise again.
    virtual bool tencentNeedPerformReAuth(TencentOAuth &oauth)
    {
        (void)oauth;
        return true;
    }
};

// The QQ open SDK's authorisation object. Sign-in results come back as an incoming URL with the
// scheme "tencent" + app id, which the app delegate hands to HandleOpenURL().
class TencentOAuth {
public:
    TencentOAuth(const QString &appId, TencentSessionDelegate *delegate);
    ~TencentOAuth();
    TencentOAuth(const TencentOAuth &) = delete;
    TencentOAuth &operator=(const TencentOAuth &) = delete;

    QString appId() const { return m_appId; }
    void setSessionDelegate(TencentSessionDelegate *delegate) { m_delegate = delegate; }
    void setApiInterfaceDelegate(QQAppRequestDelegate *delegate) { m_apiDelegate = delegate; }
    // Hands the request to the QQ app; false when it cannot take it (no app id).
    bool authorize(const QStringList &permissions, bool inSafari);
    // Asks the QQ app for more permissions on top of the current ones; false without an app id.
    bool incrAuthWithPermissions(const QStringList &permissions);
    // Asks for the signed-in user's information; false without an access token.
    bool getUserInfo();
    QString accessToken() const { return m_accessToken; }
    QString openId() const { return m_openId; }
    QDateTime expirationDate() const { return m_expirationDate; }
    QStringList requestedPermissions() const { return m_permissions; }

    // Hands the URL to the live authorisation object of its app id; false when none takes it.
    static bool HandleOpenURL(const QUrl &url);
    static bool CanHandleOpenURL(const QUrl &url);
    static QString urlScheme(const QString &appId) { return QStringLiteral("tencent") + appId; }

private:
    friend class QQApp;
    bool handle(const QUrl &url);

    QString m_appId;
    TencentSessionDelegate *m_delegate { nullptr };
    platform::WeakSlot<QQAppRequestDelegate> m_apiDelegate;
    QStringList m_permissions;
    QString m_accessToken;
    QString m_openId;
    QDateTime m_expirationDate;
};

// A QQ message sent to the QQ app: a text, or news with a link, title, description and preview.
struct QQApiMessage {
    enum class Kind { Text, News };
    Kind kind { Kind::Text };
    QString text;
    QString url;
    QString title;
    QString description;
    QByteArray previewImageData;
};

// The QQ app's reply to a share: result "0" on success.
struct SendMessageToQQResp {
    QString result;
    QString errorDescription;
};

class QQApiInterfaceDelegate {
public:
    virtual ~QQApiInterfaceDelegate() = default;
    virtual void onResp(const SendMessageToQQResp &response) = 0;
};

// The QQ message interface. Share results come back as an incoming URL whose scheme is "QQ"
// followed by the app id as 8 hexadecimal digits.
class QQApiInterface {
public:
    enum SendResult { Sent = 0, QQNotInstalled = 1, ApiNotSupported = 2, MessageTypeInvalid = 3,
                      MessageContentNull = 4, MessageContentInvalid = 5, AppNotRegistered = 6, SendFailed = -1 };

    static int sendReq(const QQApiMessage &message);
    // Answers the QQ app's content request: Sent, QQNotInstalled, ApiNotSupported or another code.
    static int sendResp(const QQContentResponse &response);
    static bool handleOpenURL(const QUrl &url, QQApiInterfaceDelegate *delegate);
    static QString urlScheme(const QString &appId);
};

// The QQ app as seen from this machine: it takes authorisations and shares and answers them
// through the incoming-URL road (platform::Application's openURL dispatch). Tests drive it.
class QQApp {
public:
    static QQApp &shared();

    bool isQQInstalled() const { return m_installed; }
    void setInstalled(bool installed) { m_installed = installed; }
    // The app id the app registered with (the share road has no object of its own).
    void setAppId(const QString &appId) { m_appId = appId; }
    QString appId() const { return m_appId; }

    std::optional<QString> pendingAuthorisation() const { return m_pendingAuthorisation; }
    std::optional<QQApiMessage> pendingMessage() const { return m_pendingMessage; }
    QList<QQApiMessage> sentMessages() const { return m_sent; }

    enum class Answer { Success, Cancel, Error, NoNetwork };
    // Answers the pending sign-in; a success carries a token, an open id and a lifetime.
    bool answerAuthorisation(Answer answer, const QString &accessToken = QStringLiteral("qq-local-token"),
                             const QString &openId = QStringLiteral("qq-local-openid"), int expiresIn = 7776000);
    // Answers the pending share with the result text ("0" success, "-4" cancelled, ...).
    bool answerMessage(const QString &result);
    // The QQ app finds the token short of `permissions` (or expired): the owner of the
    // authorisation chooses who asks again. True when an authorisation is then pending.
    bool askIncrementalAuthorisation(const QStringList &permissions);
    bool askReauthorisation();
    // The QQ app asks the app for content, one message per kind (QQContentMessage::Kind).
    bool requestContent(const QList<int> &kinds);
    // The QQ app sends the app a response (nullopt: one without content).
    bool respond(const std::optional<QQContentResponse> &response);
    // What sendResp() answers: the stand-in takes answers while installed and supported; a
    // forced result replaces that.
    void setApiSupported(bool supported) { m_apiSupported = supported; }
    void setAnswerResult(std::optional<int> result) { m_answerResult = result; }
    QList<QQContentResponse> contentAnswers() const { return m_contentAnswers; }

    // The code every QQApiInterface::sendReq() answers from now on instead of taking the message
    // (nullopt: take it as the app does).
    void setSendResult(std::optional<int> code) { m_sendResult = code; }
    std::optional<int> sendResult() const { return m_sendResult; }
    // Called when an authorisation or a share starts waiting for the QQ app (the running
    // program's stand-in of the QQ app shows it there; tests read the pending values instead).
    void setPendingListener(std::function<void()> listener) { m_pendingListener = std::move(listener); }
    // The user information the next getUserInfo() answers with.
    void setUserInfo(const QJsonObject &info) { m_userInfo = info; }
    QJsonObject userInfo() const { return m_userInfo; }

    void resetForTesting();

private:
    friend class TencentOAuth;
    friend class QQApiInterface;
    QQApp() = default;
    void tellPending() const
    {
        if (m_pendingListener)
            m_pendingListener();
    }

    bool m_installed { true };
    bool m_apiSupported { true };
    std::optional<int> m_answerResult;
    int m_contentSeq { 0 };
    std::optional<QQContentRequest> m_pendingContentRequest;
    std::optional<QQContentResponse> m_pendingContentResponse;
    QList<QQContentResponse> m_contentAnswers;
    QString m_appId;
    std::optional<QString> m_pendingAuthorisation;
    std::optional<QQApiMessage> m_pendingMessage;
    std::optional<int> m_sendResult;
    QList<QQApiMessage> m_sent;
    std::function<void()> m_pendingListener;
    QJsonObject m_userInfo { { QStringLiteral("ret"), 0 }, { QStringLiteral("nickname"), QStringLiteral("QQ用户") },
                             { QStringLiteral("figureurl_2"), QString() } };
};

} // namespace platform::vendor
