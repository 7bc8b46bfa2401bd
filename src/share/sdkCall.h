#pragma once

#include "share/RequestContentViewController.h"

#include "platform/vendor/TencentApi.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QMetaType>
#include <QtGui/QImage>

#include <memory>

Q_DECLARE_METATYPE(platform::vendor::TencentApiResponse)
Q_DECLARE_METATYPE(platform::vendor::QQContentResponse)

// The application's one bridge to the QQ open SDK. It owns the process's QQ authorisation
// object (made with the configuration's "qAppId"), is its session delegate, and turns its
// callbacks into notifications with itself as sender: "loginSuccessed", "loginFailed" (a
// refusal, a cancel, no network) and "getUserInfoResponse" (userInfo "kResponse": the SDK's
// TencentApiResponse). It also answers the QQ app's content requests with
// RequestContentViewController, and posts "kTencentApiResp" (userInfo "kTencentRespObj") on a
// later turn for a response from QQ, keeping its pictures.
class sdkCall : public platform::vendor::TencentSessionDelegate, public platform::vendor::QQAppRequestDelegate {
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
    // Starts the incremental authorisation itself, so the SDK does not.
    bool tencentNeedPerformIncrAuth(platform::vendor::TencentOAuth &oauth, const QStringList &permissions) override;
    bool tencentNeedPerformReAuth(platform::vendor::TencentOAuth &oauth) override;

    bool onQQRequest(const platform::vendor::QQContentRequest &request) override;
    bool onQQResponse(const platform::vendor::QQContentResponse *response) override;
    RequestContentViewController *requestViewController() const { return m_requestViewController.data(); }

    // The photo gallery's answers: local pictures (source type 1); size 0 the small one, 1 the
    // full one, anything else (or an index past the end) none.
    int numberOfPhotos() const { return int(m_photos.size()); }
    int photoSourceType(int index) const
    {
        Q_UNUSED(index);
        return 1;
    }
    QImage photo(int size, int index) const;

    static inline const QString kLoginSuccessed = QStringLiteral("loginSuccessed");
    static inline const QString kLoginFailed = QStringLiteral("loginFailed");
    static inline const QString kGetUserInfoResponse = QStringLiteral("getUserInfoResponse");
    static inline const QString kTencentApiResp = QStringLiteral("kTencentApiResp");

private:
    sdkCall();

    std::unique_ptr<platform::vendor::TencentOAuth> m_oauth;
    QList<QImage> m_photos;
    QList<QImage> m_thumbPhotos;
    QPointer<RequestContentViewController> m_requestViewController;
};
