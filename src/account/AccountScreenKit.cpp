#include "account/AccountScreenKit.h"

#include "core/Theme.h"
#include "core/session/MemberSession.h"
#include "core/config/UIImageExtend.h"
#include "widgets/BVButton.h"
#include "shell/AppDelegate.h"

#include "platform/Font.h"
#include "platform/HUD.h"
#include "platform/Image.h"
#include "platform/ImageView.h"
#include "platform/NavigationController.h"
#include "platform/TextField.h"
#include "platform/ViewController.h"
#include "platform/Window.h"
#include "shell/AppDelegate.h"
#include "shell/KWNavigationController.h"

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

ui::NavigationController *rootNavigation(ui::ViewController *screen)
{
    if (AppDelegate *app = AppDelegate::shared(); app && app->bvAppNavigation())
        return app->bvAppNavigation();
    return screen ? screen->navigationController() : nullptr;
}

bool isOnStack(ui::NavigationController *navigation, const ui::ViewController *screen)
{
    if (!navigation || !screen)
        return false;
    for (const ui::ViewController *entry : navigation->viewControllers()) {
        if (entry == screen)
            return true;
    }
    return false;
}

bool popToUserCentre(ui::NavigationController *navigation, bool toRootWithout)
{
    if (!navigation)
        return false;
    for (ui::ViewController *screen : navigation->viewControllers()) {
        if (qstrcmp(screen->metaObject()->className(), "BVUserCenterViewController") == 0) {
            navigation->popToViewController(screen, true);
            return true;
        }
    }
    if (!toRootWithout)
        return false;
    navigation->popToRootViewController(true);
    return true;
}

QString textOf(const ui::TextField *field)
{
    return field ? field->text() : QString();
}

ui::HUD *makeWindowHUD(ui::View *screenView)
{
    AppDelegate *app = AppDelegate::shared();
    ui::Window *window = app && app->window() ? app->window() : ui::Window::keyWindow();
    ui::View *host = window ? window->overlay(QStringLiteral("hud")) : screenView;
    auto *hud = new ui::HUD(host);
    hud->setMargin(30);
    host->addSubview(hud);
    return hud;
}

void releaseWindowHUD(ui::HUD *hud)
{
    if (!hud)
        return;
    if (!hud->isShowing()) {
        delete hud;
        return;
    }
    // A message on its way out stays for its time; a spinner whose screen has gone hides now.
    hud->setRemoveFromSuperViewOnHide(true);
    if (!hud->isHidePending())
        hud->hide(true);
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

ui::HUD *showToast(ui::View *view, const QString &text)
{
    if (!view)
        return nullptr;
    for (ui::View *child : view->subviews()) {
        if (auto *old = qobject_cast<ui::HUD *>(child); old && old->property("bvToast").toBool())
            old->hide(false);
    }
    ui::HUD *hud = ui::HUD::showHUDAddedTo(view, true);
    hud->setProperty("bvToast", true);
    hud->setMode(ui::HUD::Mode::Text);
    hud->setDetailsLabelText(text);
    hud->setYOffset(view->bounds().height() / 2 - 80);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, 2);
    return hud;
}

} // namespace accountkit
