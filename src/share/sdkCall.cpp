#include "share/sdkCall.h"

#include "core/config/Json_Decoder.h"

#include "platform/AlertView.h"
#include "platform/Json.h"
#include "platform/NotificationCenter.h"

#include <mutex>
#include <utility>

namespace {

// Lives for the process: never destroyed at exit, where the SDK's own lists may be gone first.
sdkCall *&instanceSlot()
{
    static sdkCall *s_instance = nullptr;
    return s_instance;
}

std::mutex &instanceMutex()
{
    static std::mutex s_mutex;
    return s_mutex;
}

} // namespace

sdkCall::sdkCall()
    : m_oauth(std::make_unique<platform::vendor::TencentOAuth>(
          platform::json::textOrEmpty(Json_Decoder::get_systemShareDic().value(QStringLiteral("qAppId"))), this))
{
}

sdkCall &sdkCall::getinstance()
{
    std::lock_guard lock(instanceMutex());
    sdkCall *&slot = instanceSlot();
    if (!slot)
        slot = new sdkCall();
    return *slot;
}

void sdkCall::resetSDK()
{
    std::lock_guard lock(instanceMutex());
    delete std::exchange(instanceSlot(), nullptr);
}

void sdkCall::showInvalidTokenOrOpenIDMessage()
{
    auto *alert = new ui::AlertView(QStringLiteral("api调用失败"), QStringLiteral("可能授权已过期，请重新获取"),
                                    QStringLiteral("OK"));
    if (!alert->show())
        delete alert;
}

void sdkCall::addResponsePicture(const QByteArray &data)
{
    const QImage image = QImage::fromData(data);
    if (image.isNull())
        return;
    m_photos.append(image);
    m_thumbPhotos.append(image.scaled(image.size() * 0.4, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void sdkCall::tencentDidLogin()
{
    platform::NotificationCenter::defaultCenter().post(kLoginSuccessed, this);
}

void sdkCall::tencentDidNotLogin(bool cancelled)
{
    Q_UNUSED(cancelled);
    platform::NotificationCenter::defaultCenter().post(kLoginFailed, this);
}

void sdkCall::tencentDidNotNetWork()
{
    platform::NotificationCenter::defaultCenter().post(kLoginFailed, this);
}

void sdkCall::getUserInfoResponse(const platform::vendor::TencentApiResponse &response)
{
    platform::NotificationCenter::defaultCenter().post(
        kGetUserInfoResponse, this, { { QStringLiteral("kResponse"), QVariant::fromValue(response) } });
}
