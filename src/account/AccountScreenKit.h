#pragma once

#include "account/MemberRequest.h"

#include <QtCore/QJsonValue>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <functional>

class BVButton;
class QBCommonViewController;

namespace ui {
class TableView;
class TableViewDataSource;
class TableViewDelegate;
class TextField;
class View;
class ViewController;
} // namespace ui

// The pieces every account screen shares.
namespace accountkit {

// An input box of the shared look: a view 45 high, corner radius 4, border "cdcdcd" 0.5 wide, a
// 20 x 20 icon at (10, 12.5) and the text field at (40, 4), box width - 55 wide, box height - 8
// high, clear background.
struct InputBox {
    ui::View *box { nullptr };
    ui::TextField *field { nullptr };
};
constexpr double kBoxHeight = 45;
constexpr double kButtonHeight = 40;
InputBox makeInputBox(ui::View *parent, const QPointF &origin, double width, const QString &iconName,
                      const QString &placeholder, double fontSize, bool secure = false);

// The action button: a BVButton 40 high in the screen's theme colour, corner radius 4, clipped.
BVButton *makeActionButton(ui::View *parent, const QRectF &frame, const QColor &color, const QString &title);

// Pops the stack `from` is on to its lowest user centre ("BVUserCenterViewController"); without
// one, to the root screen when `toRootWithout`, else nowhere. True when it popped.
bool popToUserCentre(const ui::ViewController *from, bool toRootWithout);

// A text field's text as typed.
QString textOf(const ui::TextField *field);

// The completion of a request that signs a member in: the member record of an accepted reply is
// stored whether or not the screen is still there to see it, then `screen` (guarded by its
// caller) hears the reply.
MemberRequest::Done signingIn(MemberRequest::Done screen);

// A form sent with a name and a password that signs the member in ("login", or "register" by
// e-mail): its operation, the form made of the two texts, and the alerts for an empty name and
// for a password shorter than kMinPasswordLength.
struct PasswordForm {
    QString operation;
    std::function<QJsonObject(const QString &name, const QString &password)> form;
    QString nameMissing;
    QString passwordShort;
};
constexpr int kMinPasswordLength = 6;
// Checks the two fields (an alert on `screen` when they fail) and posts the form for the
// session (signingIn). Its end runs `ended`, then: a refusal shows its message, a reply without
// the member's record kNoVerdictText, a failed transfer the network alert; a member signed in
// runs `signedIn`. Each only while the screen is there. True when the form was sent.
bool postPasswordForm(QBCommonViewController *screen, const PasswordForm &form, const ui::TextField *name,
                      const ui::TextField *password, std::function<void()> ended, std::function<void()> signedIn);

// The answer to a member edit sent by `screen`: the loading logo goes; a refusal shows its
// message; an acceptance shows "修改成功", then `accepted` runs. A reply without a verdict does
// nothing more. An edit the screen does not hold (one for the session) guards it.
MemberRequest::Done editAnswered(QBCommonViewController *screen, std::function<void()> accepted);

// The top of a member screen (in viewDidLoad): the view's background, the top bar in the
// default module colours and `title` on it.
void memberTop(QBCommonViewController &screen, const QColor &background, const QString &title);
// A plain table from the foot of the screen's top bar (64 without one) to `bottomPadding` above
// the foot of the screen, clear and without separators, with its data source and delegate,
// placed below the bar.
ui::TableView *makeTableBelowBar(QBCommonViewController &screen, ui::TableViewDataSource *dataSource,
                                 ui::TableViewDelegate *delegate, double bottomPadding = 0);
// The top of the older member screens, made once: the bar in the default module colours without
// its right button, `title` and `subtitle` on it.
void olderMemberTop(QBCommonViewController &screen, const QString &title, const QString &subtitle);

} // namespace accountkit
