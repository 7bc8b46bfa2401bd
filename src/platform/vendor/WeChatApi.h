#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <optional>

namespace platform::vendor {

// A WeChat media message: title, description, thumbnail and one media object (a web page, an
// image, or the extra info of an app message).
struct WXMediaMessage {
    enum class Media { None, WebPage, Image, AppExtend };
    QString title;
    QString description;
    QByteArray thumbData;
    Media media { Media::None };
    QString webpageUrl;
    QByteArray imageData;
    QString extInfo;
};

// A request, either from the app to WeChat (share, sign-in) or from WeChat to the app (get or
// show a message).
struct WXRequest {
    enum class Kind { SendMessage, SendAuth, GetMessageFromWX, ShowMessageFromWX };
    enum Scene { Session = 0, Timeline = 1 };
    Kind kind { Kind::SendMessage };
    bool bText { false };
    QString text;
    WXMediaMessage message;
    int scene { Session };
    QString scope;
    QString state;
};

struct WXResponse {
    enum class Kind { SendMessage, SendAuth };
    enum ErrorCode { Success = 0, Common = -1, UserCancel = -2, SentFail = -3, AuthDeny = -4, Unsupport = -5 };
    Kind kind { Kind::SendMessage };
    int errCode { Success };
    QString errStr;
    QString code;
    QString state;
};

// Receives what WeChat hands back through an incoming URL.
class WXApiDelegate {
public:
    virtual ~WXApiDelegate() = default;
    virtual void onReq(const WXRequest &request) = 0;
    virtual void onResp(const WXResponse &response) = 0;
};

// The WeChat SDK. The local implementation is also the WeChat app: the request the app sent
// waits in pendingRequest() until answer() replies; WeChat's own requests are started with
// sendShowMessage() and sendGetMessage(). Every reply reaches the app as an incoming URL with
// the registered app id as scheme, through platform::Application's openURL dispatch, as on a
// phone. Without a registered app id WeChat hands nothing back.
class WXApi {
public:
    static WXApi &shared();

    bool registerApp(const QString &appId);
    QString registeredAppId() const { return m_appId; }
    bool isWXAppInstalled() const { return m_installed; }
    bool isWXAppSupportApi() const { return m_installed && m_supportsApi; }
    // Hands the request to WeChat; false when WeChat cannot take it.
    bool sendReq(const WXRequest &request);
    // Reads a URL WeChat opened the app with; false when it is not WeChat's.
    bool handleOpenURL(const QUrl &url, WXApiDelegate *delegate);

    // WeChat's side.
    void setInstalled(bool installed) { m_installed = installed; }
    void setSupportsApi(bool supports) { m_supportsApi = supports; }
    std::optional<WXRequest> pendingRequest() const { return m_pending; }
    QList<WXRequest> sentRequests() const { return m_sent; }
    // Called when a request starts waiting for WeChat (the running program's stand-in of the
    // WeChat app shows it there; tests read pendingRequest() instead).
    void setRequestListener(std::function<void()> listener) { m_requestListener = std::move(listener); }
    // Replies to the pending request (the code only for a sign-in); returns the dispatch's answer.
    bool answer(int errCode, const QString &code = QString());
    bool sendShowMessage(const WXMediaMessage &message);
    bool sendGetMessage();
    // The URL a reply travels in (exposed for tests of the dispatch).
    QUrl responseURL(const WXResponse &response) const;

    void resetForTesting();

private:
    WXApi() = default;
    bool dispatch(const QUrl &url) const;

    QString m_appId;
    bool m_installed { true };
    bool m_supportsApi { true };
    std::optional<WXRequest> m_pending;
    QList<WXRequest> m_sent;
    std::function<void()> m_requestListener;
};

} // namespace platform::vendor
