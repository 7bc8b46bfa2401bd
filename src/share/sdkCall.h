#pragma once

#include "platform/vendor/TencentApi.h"

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtGui/QImage>

#include <memory>

Q_DECLARE_METATYPE(platform::vendor::TencentApiResponse)

// The application's one bridge to the QQ open SDK. It owns the process's QQ authorisation
// object (made with the configuration's "qAppId"), is its session delegate, and turns its
// callbacks into notifications with itself as sender: "loginSuccessed", "loginFailed" (a
// refusal, a cancel, no network) and "getUserInfoResponse" (userInfo "kResponse": the SDK's
// TencentApiResponse).
class sdkCall : public platform::vendor::TencentSessionDelegate {
public:
    static sdkCall &getinstance();
    // Forgets the bridge; the next getinstance() makes a new one.
    static void resetSDK();
    // The alert "api调用失败" / "可能授权已过期，请重新获取" with "OK".
    static void showInvalidTokenOrOpenIDMessage();

    platform::vendor::TencentOAuth &oauth() { return *m_oauth; }
    QList<QImage> photos() const { return m_photos; }
    QList<QImage> thumbPhotos() const { return m_thumbPhotos; }
    // A picture from a QQ response: kept full size and at 0.4 scale; undecodable data is skipped.
    void addResponsePicture(const QByteArray &data);

    void tencentDidLogin() override;
    void tencentDidNotLogin(bool cancelled) override;
    void tencentDidNotNetWork() override;
    void getUserInfoResponse(const platform::vendor::TencentApiResponse &response) override;

    static inline const QString kLoginSuccessed = QStringLiteral("loginSuccessed");
    static inline const QString kLoginFailed = QStringLiteral("loginFailed");
    static inline const QString kGetUserInfoResponse = QStringLiteral("getUserInfoResponse");

private:
    sdkCall();

    std::unique_ptr<platform::vendor::TencentOAuth> m_oauth;
    QList<QImage> m_photos;
    QList<QImage> m_thumbPhotos;
};
