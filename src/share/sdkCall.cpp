/*
 * A process-wide bridge to the Tencent SDK: one lazily created instance, guarded by a mutex, owns
 * the OAuth client and is passed to it as delegate. Login outcomes, user info and QQ content
 * responses are passed on as notification-center posts, with this object as sender. Pictures from
 * responses are kept, each with a 40% thumbnail, for photo(). An incoming QQ request replaces any
 * earlier request screen with a new one. resetSDK drops the instance, and the next getinstance
 * builds a fresh one.
 */
#include "share/sdkCall.h"

#include "share/PopupTextEditor.h"
#include "share/RequestContentViewController.h"

#include "core/config/Json_Decoder.h"

#include "platform/overlays/AlertView.h"
#include "platform/storage/Json.h"
#include "platform/runtime/Guard.h"
#include "platform/navigation/NavigationController.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"
#include "platform/navigation/Window.h"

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
    // The same object also takes the client's API answers.
    m_oauth->setApiInterfaceDelegate(this);
}

sdkCall &sdkCall::getinstance()
{
    // Creating under the lock gives a single instance even when first calls race.
    std::lock_guard lock(instanceMutex());
    sdkCall *&slot = instanceSlot();
    if (!slot)
        slot = new sdkCall();
    return *slot;
}

void sdkCall::resetSDK()
{
    std::lock_guard lock(instanceMutex());
    // The slot is cleared in the same locked step as the delete, so responses posted earlier find
    // a different or empty slot and skip their notification.
    delete std::exchange(instanceSlot(), nullptr);
}

void sdkCall::showInvalidTokenOrOpenIDMessage()
{
    ui::AlertView::present(QStringLiteral("api调用失败"), QStringLiteral("可能授权已过期，请重新获取"), QStringLiteral("OK"));
}

void sdkCall::addResponsePicture(const QByteArray &data)
{
    const QImage image = QImage::fromData(data);
    if (image.isNull())
        return;
    m_photos.append(image);
    // Thumbnails are 40% of each side: a 1000 x 800 picture gets a 400 x 320 thumbnail. Both lists
    // grow together, so one index names both images.
    m_thumbPhotos.append(image.scaled(image.size() * 0.4, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void sdkCall::tencentDidLogin()
{
    platform::NotificationCenter::defaultCenter().post(kLoginSuccessed, this);
}

void sdkCall::tencentDidNotLogin(bool cancelled)
{
    // A cancelled login and a failed one both post kLoginFailed, as does a missing network.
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

bool sdkCall::tencentNeedPerformIncrAuth(platform::vendor::TencentOAuth &oauth, const QStringList &permissions)
{
    // Returns the inverse of what incrAuthWithPermissions reports.
    return !oauth.incrAuthWithPermissions(permissions);
}

bool sdkCall::tencentNeedPerformReAuth(platform::vendor::TencentOAuth &oauth)
{
    Q_UNUSED(oauth);
    return true;
}

bool sdkCall::onQQRequest(const platform::vendor::QQContentRequest &request)
{
    auto *screen = new RequestContentViewController(ui::TableViewStyle::Grouped);
    screen->setDataSource(request.messages);
    screen->setReq(request);
    auto *navigation = new ui::NavigationController(screen);
    QPointer<ui::NavigationController> shown(navigation);
    auto present = [shown] {
        // The key window's root is looked up when present runs, which may be after the previous
        // screen has been dismissed.
        ui::ViewController *root = ui::rootViewController(ui::Window::keyWindow());
        if (!shown)
            return;
        // Without a root controller, the navigation controller is deleted instead of shown.
        if (root)
            root->presentViewController(shown.data(), true);
        else
            delete shown.data();
    };
    // The new screen becomes current before the old one is handled.
    RequestContentViewController *previous = std::exchange(m_requestViewController, screen).data();
    // The navigation controller is what was presented, so it is the one that gets dismissed or
    // deleted.
    ui::ViewController *previousShown = previous && previous->navigationController()
        ? static_cast<ui::ViewController *>(previous->navigationController())
        : previous;
    // A previous screen that was never presented is deleted at once, and the new one is shown
    // right away.
    if (previousShown && previousShown->presentingViewController()) {
        // The next screen comes once the previous one has gone.
        previousShown->dismissViewController(false, present);
    } else {
        delete previousShown;
        present();
    }
    return true;
}

bool sdkCall::onQQResponse(const platform::vendor::QQContentResponse *response)
{
    if (!response)
        return false;
    for (const platform::vendor::QQContentMessage &message : response->messages) {
        if (message.kind == platform::vendor::QQContentMessage::Image)
            addResponsePicture(message.imageData);
    }
    // The response is copied into the map, so the deferred post does not depend on the caller's
    // object.
    const QVariantMap info { { QStringLiteral("kTencentRespObj"), QVariant::fromValue(*response) } };
    platform::Scheduler::instance().post([this, info] {
        // The bridge may have been reset in between: only the live one posts.
        bool live = false;
        {
            std::lock_guard lock(instanceMutex());
            live = instanceSlot() == this;
        }
        if (live)
            platform::NotificationCenter::defaultCenter().post(kTencentApiResp, this, info);
    });
    return true;
}

QImage sdkCall::photo(int size, int index) const
{
    // An out-of-range index gives a null image.
    if (index < 0 || index >= m_photos.size())
        return QImage();
    // A size of 0 asks for the thumbnail and 1 for the full picture; any other value gives a null
    // image.
    if (size == 0)
        return m_thumbPhotos.value(index);
    if (size == 1)
        return m_photos[index];
    return QImage();
}
