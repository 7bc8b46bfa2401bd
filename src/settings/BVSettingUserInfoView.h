#pragma once

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/navigation/ViewController.h"

#include <QtCore/QPointer>

// The member header of the alternative settings screen: the header picture with the member's
// round avatar, which opens the user centre or the sign-in screen.
class BVSettingUserInfoView : public ui::ImageView {
    Q_OBJECT
public:
    explicit BVSettingUserInfoView(const QRectF &frame);
    ~BVSettingUserInfoView() override;

    ui::Button *userAvatar() const { return m_userAvatar.data(); }
    void updateUserInfo();
    void avatarClick();
    // The screen the avatar opens its screens from.
    void setHost(ui::ViewController *host) { m_host = host; }

private:
    QPointer<ui::Button> m_userAvatar;
    QPointer<ui::ViewController> m_host;
};
