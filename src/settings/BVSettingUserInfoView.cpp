/*
 * The header image of the settings screen, with a round avatar button in its middle. The
 * constructor builds the button and fills it through updateUserInfo. That method shows a packaged
 * placeholder when no member is signed in and otherwise downloads the image at the stored
 * header_url. A tap opens the user centre or the sign-in screen, depending on the login state at
 * that moment.
 */
#include "settings/BVSettingUserInfoView.h"

#include "settings/SettingsKit.h"
#include "shell/ScreenKit.h"

#include "shell/Navigator.h"
#include "shell/QBCommonViewController.h"
#include "shell/ScreenRoute.h"

#include "core/image/KWImageDownloader.h"
#include "core/session/MemberSession.h"

#include "platform/device/Device.h"
#include "platform/navigation/NavigationController.h"
#include "platform/runtime/Log.h"
#include "platform/storage/UserDefaults.h"

BVSettingUserInfoView::BVSettingUserInfoView(const QRectF &frame) : ui::ImageView(frame)
{
    setImage(TopBar::packagedImage(QStringLiteral("bv_userinfo_bg")));
    setContentMode(ui::ContentMode::ScaleAspectFill);
    setClipsToBounds(true);
    // Turned on so that touches reach the avatar button.
    setUserInteractionEnabled(true);
    const double W = platform::Device::current().screenSize().width();
    // An 82-point square centred on the screen width and the frame height; on a 375-point screen x
    // is 146.5, and the radius of 41 makes it a circle.
    m_userAvatar = new ui::Button(QRectF((W - 82) / 2, (frame.height() - 82) / 2, 82, 82));
    m_userAvatar->setCornerRadius(41);
    m_userAvatar->setClipsToBounds(true);
    m_userAvatar->onTouchUpInside = [this] { avatarClick(); };
    addSubview(m_userAvatar);
    updateUserInfo();
}

BVSettingUserInfoView::~BVSettingUserInfoView() = default;

void BVSettingUserInfoView::updateUserInfo()
{
    if (!MemberSession::shared().hasLogined()) {
        m_userAvatar->setImage(TopBar::packagedImage(QStringLiteral("avatar_164")));
        return;
    }
    const QString avatar = platform::UserDefaults::standard().stringForKey(QStringLiteral("header_url"));
    platform::log(QStringLiteral("avatar %1").arg(avatar));
    // A signed-in member with no stored URL keeps whatever image the button already has.
    if (avatar.isEmpty())
        return;
    // The button is held through QPointer, so an image that arrives after the button is gone is
    // dropped. Null images are ignored too, and a downloaded image is set at scale 2.
    QPointer<ui::Button> button = m_userAvatar;
    screenkit::imageDownloader().downloadImage(avatar, [button](const QImage &image, HttpError *, bool) {
        if (button && !image.isNull())
            button->setImage(ui::Image(image, 2));
    });
}

void BVSettingUserInfoView::avatarClick()
{
    // The login state is read at tap time, so signing in after the view was built is honoured.
    const QString screenName = MemberSession::shared().hasLogined() ? QStringLiteral("BVUserCenterViewController")
                                                                    : QStringLiteral("BVSignInViewController");
    Navigator::open(ScreenRoute(screenName), m_host.data());
}
