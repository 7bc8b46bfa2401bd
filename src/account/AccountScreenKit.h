#pragma once

#include "account/MemberRequest.h"

#include <QtCore/QJsonValue>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QColor>

class BVButton;

namespace ui {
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

} // namespace accountkit
