#pragma once

#include "account/MemberRequest.h"

#include <QtCore/QJsonValue>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QColor>

class BVButton;

namespace ui {
class HUD;
class NavigationController;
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

// The root navigation controller the account screens push on and pop from: the application's,
// else the one holding the screen.
ui::NavigationController *rootNavigation(ui::ViewController *screen);

// True while the screen is on that navigation stack.
bool isOnStack(ui::NavigationController *navigation, const ui::ViewController *screen);

// Pops to the lowest user centre ("BVUserCenterViewController") on the stack; without one, to the
// root screen when `toRootWithout`, else nowhere. True when it popped.
bool popToUserCentre(ui::NavigationController *navigation, bool toRootWithout);

// A text field's text as typed.
QString textOf(const ui::TextField *field);

// The completion of a request that signs a member in: the member record of an accepted reply is
// stored whether or not the screen is still there to see it, then `screen` (guarded by its
// caller) hears the reply.
MemberRequest::Done signingIn(MemberRequest::Done screen);

// A screen's loading HUD (margin 30), on the application's first window rather than on the
// screen's view, so that a message on it stays while the screen leaves; on `screenView` when
// there is no window yet.
ui::HUD *makeWindowHUD(ui::View *screenView);
// At the screen's end: a HUD that shows nothing goes at once; a message whose hiding is on its
// way stays until then; a spinner hides now. Each goes from the window once hidden.
void releaseWindowHUD(ui::HUD *hud);

// A toast: the text in a dark rounded box near the bottom of `view`, gone after 2 seconds; a new
// toast on the same view replaces the one showing. Returns the toast's HUD.
ui::HUD *showToast(ui::View *view, const QString &text);

} // namespace accountkit
