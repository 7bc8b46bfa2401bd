#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <functional>

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/text/TextView.h"

class QBCommonViewController;

namespace ui {
class TableView;
class TableViewCell;
class View;
class ViewController;
} // namespace ui

// What the settings, report and feedback screens share.
namespace settingskit {

// The device's generic model text.
QString genericModel();
// The marketing name of a hardware model identifier ("iPhone7,2" is "iPhone 6"); the generic
// model text when the table does not know it.
QString deviceModelName(const QString &identifier);
QString deviceModelName();

// The copyright statement with its report box: a dim layer and a box (380 high) that live in
// the application's window, invisible until shown.
struct StatementBox {
    static constexpr double kHeight = 380;
    QPointer<ui::Button> dim;
    QPointer<ui::View> box;
    QPointer<ui::Label> info;
    QPointer<ui::TextView> text;
    QPointer<ui::Button> submit;
    QPointer<ui::Button> cancel;
};
// Builds the box for a screen view of `viewBounds` with the statement; the buttons and the dim
// layer call the given actions.
StatementBox makeStatementBox(const QRectF &viewBounds, const QString &statement, std::function<void()> onDim,
                              std::function<void()> onSubmit, std::function<void()> onCancel);
// Lays both into the window again and fades them in over 0.8 s.
void showStatementBox(const StatementBox &box);
// Puts the keyboard away and fades both out over 0.8 s; then takes them out of the window and
// runs `done`.
void hideStatementBox(const StatementBox &box, std::function<void()> done);
// The box sits on the keyboard, or goes back to the middle of a view of that height.
void statementBoxOverKeyboard(const StatementBox &box, const QRectF &keyboardEnd);
void statementBoxCentred(const StatementBox &box, double viewHeight);
// Deletes both views.
void destroyStatementBox(StatementBox &box);
// The statement report's parameters for the text.
QJsonObject statementReportParameters(const QString &content);
// Where the statement report goes.
QString statementReportAddress();

// A transparent label of the system font at `size`.
ui::Label *makeLabel(const QRectF &frame, double size, const QColor &color, ui::TextAlignment alignment);

// A reused or new plain row of `identifier` (transparent, no selection look), its content view
// emptied for the row to be built again.
ui::TableViewCell *emptiedCell(ui::TableView &tableView, const QString &identifier);

// The guide pages laid over the navigation `from` is on, fading in over 0.8 s.
void showGuide(ui::ViewController *from);
// The share panel recommending the application, with its icon and share address.
void recommendApp(QBCommonViewController &screen);
// Opens the store's rating page at `address`; a test build says it cannot be rated yet.
void openRating(const QString &address);
// The box's submit: the keyboard goes, `send` reports the text, `hide` closes the box, and the
// text is cleared.
void submitStatementBox(const StatementBox &box, const std::function<void()> &send, const std::function<void()> &hide);
// The alert of a refused reply: its "msg", else its "error", else the network failure text.
void alertReplyFailure(QBCommonViewController &screen, const QJsonObject &reply);

} // namespace settingskit
