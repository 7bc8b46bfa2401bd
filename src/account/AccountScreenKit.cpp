#include "account/AccountScreenKit.h"

#include "core/Theme.h"
#include "core/session/MemberSession.h"
#include "core/config/UIImageExtend.h"
#include "widgets/BVButton.h"
#include "shell/Navigator.h"

#include "platform/Font.h"
#include "platform/Image.h"
#include "platform/ImageView.h"
#include "platform/TextField.h"
#include "platform/ViewController.h"

namespace accountkit {

InputBox makeInputBox(ui::View *parent, const QPointF &origin, double width, const QString &iconName,
                      const QString &placeholder, double fontSize, bool secure)
{
    InputBox made;
    made.box = new ui::View(QRectF(origin, QSizeF(width, kBoxHeight)));
    made.box->setCornerRadius(4);
    made.box->setBorderColor(theme::fieldBorder());
    made.box->setBorderWidth(0.5);
    auto *icon = new ui::ImageView(QRectF(10, 12.5, 20, 20));
    icon->setImage(ui::Image(UIImageExtend::imageFromContentWithFileName(iconName), 2));
    made.box->addSubview(icon);
    made.field = new ui::TextField(QRectF(40, 4, width - 55, kBoxHeight - 8));
    made.field->setBackgroundColor(Qt::transparent);
    made.field->setFont(ui::Font::systemFont(fontSize));
    made.field->setPlaceholder(placeholder);
    made.field->setSecureTextEntry(secure);
    made.box->addSubview(made.field);
    if (parent)
        parent->addSubview(made.box);
    return made;
}

BVButton *makeActionButton(ui::View *parent, const QRectF &frame, const QColor &color, const QString &title)
{
    auto *button = new BVButton(frame);
    static_cast<ui::Button *>(button)->setBackgroundImage(ui::Image(UIImageExtend::createImageWithColor(color)));
    button->setCornerRadius(4);
    button->setClipsToBounds(true);
    button->setTitle(title);
    if (parent)
        parent->addSubview(button);
    return button;
}

bool popToUserCentre(const ui::ViewController *from, bool toRootWithout)
{
    if (ui::ViewController *centre = Navigator::findOnStack(QStringLiteral("BVUserCenterViewController"), from)) {
        Navigator::popTo(centre, true);
        return true;
    }
    if (!toRootWithout)
        return false;
    Navigator::popToRoot(from, true);
    return true;
}

QString textOf(const ui::TextField *field)
{
    return field ? field->text() : QString();
}

MemberRequest::Done signingIn(MemberRequest::Done screen)
{
    return [screen = std::move(screen)](const MemberReply &reply) {
        if (const std::optional<QJsonObject> member = reply.memberRecord())
            MemberSession::shared().updateUserInfo(*member);
        if (screen)
            screen(reply);
    };
}

} // namespace accountkit
