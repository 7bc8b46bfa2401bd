#pragma once

#include "platform/vendor/TencentApi.h"
#include "platform/vendor/WeChatApi.h"

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <memory>

class SinaWeiboClient;

// The social platforms at start-up and the URLs they open the program with. A URL goes to the
// party whose scheme it carries, tested in this order: "sinaweibosso." + the Sina Weibo app key,
// the WeChat app id, "tencent" + the QQ app id, "QQ" + the QQ app id as 8 hexadecimal digits.
// Any other URL is refused. WeChat's and QQ's answers become the app-wide notifications
// "KReviceWeiXinCode" and "ShowWeiXin".
class IncomingURLDispatcher : public platform::vendor::WXApiDelegate, public platform::vendor::QQApiInterfaceDelegate {
public:
    enum class Party { None, SinaWeibo, WeChat, Tencent, QQ };

    static IncomingURLDispatcher &shared();

    static const QString kShowWeiXinNotification;
    static const QString kReviceWeiXinCodeNotification;

    // Registers with WeChat under the configured app id (the empty text when missing).
    void initWeixin();
    // Creates the Sina Weibo client and restores the stored authorisation.
    void initSinaWeibo();
    SinaWeiboClient *sinaweibo() const { return m_sinaweibo.get(); }

    // The party a URL belongs to, from the configured keys.
    static Party partyForURL(const QUrl &url);
    bool openURL(const QUrl &url);

    void onReq(const platform::vendor::WXRequest &request) override;
    void onResp(const platform::vendor::WXResponse &response) override;
    void onResp(const platform::vendor::SendMessageToQQResp &response) override;

    // The text WeChat's show-message request puts in the upload overlay.
    static QString viewContentText(const platform::vendor::WXMediaMessage &message);

    void resetForTesting();

private:
    IncomingURLDispatcher();
    ~IncomingURLDispatcher() override;

    std::unique_ptr<SinaWeiboClient> m_sinaweibo;
};
