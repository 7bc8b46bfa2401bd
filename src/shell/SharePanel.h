#pragma once

#include "platform/views/View.h"

#include <QtCore/QString>
#include <QtGui/QImage>

namespace ui {
class Window;
}

// What the share panel tells the screen that opened it. Both operations are optional: a
// delegate answers one by overriding it and returning true from its answers...() probe.
class didShareTouchedDelegate {
public:
    virtual ~didShareTouchedDelegate() = default;
    virtual bool answersShareViewDidAppaer() const { return false; }
    virtual void shareViewDidAppaer(QObject *sender) { Q_UNUSED(sender); }
    virtual bool answersShareViewWDidDisAppaer() const { return false; }
    virtual void shareViewWDidDisAppaer(ui::Window *window) { Q_UNUSED(window); }
};

// The share panel as the base screens drive it. The sharing library provides the panel
// (ShareView) through ShellServices::makeSharePanel.
class SharePanel : public ui::View {
    Q_OBJECT
public:
    using ui::View::View;

    // Platform bits: 0 Sina Weibo, 1 Tencent Weibo, 2 WeChat friend, 3 WeChat moments, 4 QZone,
    // 5 QQ, 6 mail, 7 SMS.
    enum Platform : quint8 {
        SinaWeibo = 0x01,
        TencentWeibo = 0x02,
        WeChatFriend = 0x04,
        WeChatMoments = 0x08,
        QZone = 0x10,
        QQ = 0x20,
        Mail = 0x40,
        Sms = 0x80,
    };

    virtual void setShareStatus(int status) = 0;
    virtual void setShareModel(quint8 mask) = 0;
    virtual void setShareRow(int perRow) = 0;
    virtual void configureUI() = 0;
    virtual void setShareTitle(const QString &title) = 0;
    virtual void setShareBrief(const QString &brief) = 0;
    virtual void setShareUrl(const QString &url) = 0;
    virtual void setShareImage(const QImage &image) = 0;
    virtual bool isShow() const = 0;
    virtual void showView() = 0;
    virtual void hideView() = 0;
};
