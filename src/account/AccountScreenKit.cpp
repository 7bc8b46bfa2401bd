/*
 * Builds the widgets and request plumbing the account screens share: the bordered input box, the
 * action button, the top bar set-ups and the table under the bar. signingIn stores an accepted
 * member record in MemberSession before passing the reply on. postPasswordForm validates the two
 * fields and sends through MemberRequest::postForSession, with signingIn wrapped around a
 * screen-guarded answer. editAnswered builds the completion for member edits.
 */
#include "account/AccountScreenKit.h"

#include "core/Theme.h"
#include "core/session/MemberSession.h"
#include "core/config/UIImageExtend.h"
#include "widgets/BVButton.h"
#include "shell/Navigator.h"
#include "shell/QBCommonViewController.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/device/Device.h"
#include "platform/images/Image.h"
#include "platform/navigation/ViewController.h"
#include "platform/runtime/Guard.h"
#include "platform/tables/TableView.h"
#include "platform/text/Font.h"
#include "platform/text/TextField.h"

#include <algorithm>

namespace accountkit {

InputBox makeInputBox(ui::View *parent, const QPointF &origin, double width, const QString &iconName,
                      const QString &placeholder, double fontSize, bool secure)
{
    InputBox made;
    // The box is kBoxHeight (45) high, so the field is 37 high; for a width of 300 the field spans
    // x 40 to 285, leaving 15 at the right.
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
    // The background is set through the ui::Button base with an image made from the single colour,
    // so the title sits over a flat fill clipped to the rounded corners.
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
    // Without a user centre and with toRootWithout false, nothing is popped.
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
    // The record is stored before `screen` runs, so the screen's answer already sees the updated
    // session; an empty `screen` only stores.
    return [screen = std::move(screen)](const ReplyEnvelope &reply) {
        if (const std::optional<QJsonObject> member = MemberRequest::memberRecord(reply))
            MemberSession::shared().updateUserInfo(*member);
        if (screen)
            screen(reply);
    };
}

bool postPasswordForm(QBCommonViewController *screen, const PasswordForm &form, const ui::TextField *name,
                      const ui::TextField *password, std::function<void()> ended, std::function<void()> signedIn)
{
    const QString nameText = textOf(name);
    const QString passwordText = textOf(password);
    // The name is checked before the password; with a name, a password of 5 characters gets
    // passwordShort while 6 (kMinPasswordLength) passes. Failing either sends nothing.
    if (nameText.isEmpty()) {
        screen->notice().show(QString(), form.nameMissing);
        return false;
    }
    if (passwordText.size() < kMinPasswordLength) {
        screen->notice().show(QString(), form.passwordShort);
        return false;
    }
    // The answer copies `ended` here, before the failure handler below moves it, so both the reply
    // path and the transfer-failure path run it first.
    const auto answered = [screen, ended, signedIn = std::move(signedIn)](const ReplyEnvelope &reply) {
        ended();
        if (reply.isServerError())
            screen->notice().show(QString(), reply.msg);
        else if (!MemberRequest::memberRecord(reply))
            screen->notice().show(QString(), MemberRequest::kNoVerdictText);
        else
            signedIn();
    };
    // The guard sits inside signingIn, so the member is stored even after the screen has gone,
    // while the alerts and `signedIn` run only while it remains.
    return MemberRequest::postForSession(form.operation, form.form(nameText, passwordText),
                                         signingIn(platform::guard(screen, answered)),
                                         platform::guard(screen, [screen, ended = std::move(ended)](const HttpError &) {
                                             ended();
                                             screen->notice().showNetworkError();
                                         }));
}

MemberRequest::Done editAnswered(QBCommonViewController *screen, std::function<void()> accepted)
{
    return [screen, accepted = std::move(accepted)](const ReplyEnvelope &reply) {
        screen->loadState().hideLoading();
        // The loading logo is hidden before the verdict check, so a reply without a verdict still
        // ends the loading.
        if (!reply.hasVerdict())
            return;
        if (!reply.isSuccess()) {
            screen->notice().show(reply.msg, QString());
            return;
        }
        screen->notice().show(QString(), QStringLiteral("修改成功"));
        accepted();
    };
}

void memberTop(QBCommonViewController &screen, const QColor &background, const QString &title)
{
    screen.view()->setBackgroundColor(background);
    screen.configureTopBar();
    screen.topBar().paint(ModuleChrome::forModule(QString()));
    screen.topBar().setTitle(title);
}

void olderMemberTop(QBCommonViewController &screen, const QString &title, const QString &subtitle)
{
    // A bar view already there means the top was made, so repeat calls leave it unchanged.
    if (screen.topBar().view())
        return;
    screen.configureTopBar();
    screen.topBar().paint(ModuleChrome::forModule(QString()));
    if (ui::Button *right = screen.topBar().rightButton())
        right->removeFromSuperview();
    screen.topBar().setTitle(title);
    screen.topBar().setSubtitle(subtitle);
}

ui::TableView *makeTableBelowBar(QBCommonViewController &screen, ui::TableViewDataSource *dataSource,
                                 ui::TableViewDelegate *delegate, double bottomPadding)
{
    const QSizeF size = platform::Device::current().screenSize();
    ui::View *bar = screen.topBar().view();
    const double top = bar ? bar->frame().bottom() : 64;
    // The height is clamped at zero: a 667-high screen with the bar's foot at 64 and padding 49
    // gives 554, while any padding over 603 gives 0.
    auto *table = new ui::TableView(QRectF(0, top, size.width(), std::max(0.0, size.height() - top - bottomPadding)));
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    if (bar)
        screen.view()->insertSubviewBelow(table, bar);
    else
        screen.view()->addSubview(table);
    return table;
}

} // namespace accountkit
