#pragma once

#include "platform/controls/Label.h"
#include "platform/images/Image.h"
#include "platform/tables/IndexPath.h"

#include <QtCore/QHash>
#include <QtCore/QJsonValue>
#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <functional>

class ImageModel;

namespace ui {
class Button;
class View;
} // namespace ui

// What the community's cells share: their colours, the way they measure text (the same
// ui::TextBlock their labels draw with, so a row height never disagrees with its fill), the
// grey icon-and-count buttons, the tag encodings of their buttons and their pictures.
namespace community::cells {

// The cells' colours, by what they colour.
namespace colour {
inline const QColor kCellGap { 0xee, 0xee, 0xee };      // the grey between feed posts
inline const QColor kPanel { 0xff, 0xff, 0xff };        // a post's white panel
inline const QColor kPanelTouched { 0xfd, 0xfc, 0xfc }; // the panel while the row is touched
inline const QColor kNameText { 0x4e, 0x4c, 0x4c };     // authors' names
inline const QColor kMinorText { 0xb4, 0xb4, 0xb4 };    // places, times and counts
inline const QColor kAccent { 0x0a, 0xbf, 0xcf };       // names in comments, sections, links
inline const QColor kBodyText { 0x00, 0x00, 0x00 };     // post, comment and reply texts
inline const QColor kButtonFill { 0xf5, 0xf4, 0xf4 };   // the grey action buttons
inline const QColor kButtonPressed { 0xd9, 0xd9, 0xd9 };
inline const QColor kFeedRule { 0xd2, 0xd2, 0xd2 };     // rules across a feed post
inline const QColor kPreviewRule { 0xee, 0xee, 0xee };  // the rule above a post's comment previews
inline const QColor kDetailRule { 0xe5, 0xe5, 0xe5 };   // rules of the post detail
inline const QColor kReplyRule { 0xe9, 0xe9, 0xe9 };    // the rule under a comment among its replies
inline const QColor kSectionRule { 0xb4, 0xb4, 0xb4 };  // the section choice rows' rule
inline const QColor kBadgeText { 0xff, 0xff, 0xff };
inline QColor badgeFill() { return QColor::fromRgbF(0, 0, 0, 0.5); }
inline QColor likeButtonFill() { return QColor::fromRgbF(0x99 / 255.0, 0x99 / 255.0, 0x99 / 255.0, 0.1); }
} // namespace colour

// How a block of text is laid out: the font, the line limit and the extra space between lines,
// and for attributed text its coloured runs.
ui::TextBlock::Style textStyle(const QFont &font, int numberOfLines = 0, qreal lineSpacing = 0,
                               ui::LineBreakMode mode = ui::LineBreakMode::WordWrapping);
// The size the text takes at `width` (<= 0: unlimited, one line), rounded up to whole points;
// nothing for the empty text, as a label fits it.
QSizeF measure(const QString &text, const ui::TextBlock::Style &style, qreal width);
// How many lines a label shows of a text cut at `cap` points: 0 (all of them) when the whole
// text fits, else as many whole lines as fit, at least one. A label draws its text centred in
// its frame, so a cut label is limited to these lines to keep the text's start in view.
int linesWithin(const QString &text, const ui::TextBlock::Style &style, qreal width, qreal cap);
// The screen's width, which the cells' geometry follows.
double screenWidth();
// The size of the text on one line in the font, cut with an ellipsis.
QSizeF lineSize(const QString &text, const QFont &font);
// The width of a one-line text in the font.
qreal lineWidth(const QString &text, const QFont &font);
// Gives the label the style's font, lines, spacing and wrapping (and runs, with `text`).
void applyStyle(ui::Label *label, const ui::TextBlock::Style &style);
// A clear, left-aligned label in the system font of `fontSize` and `colour`, added to `parent`.
ui::Label *addLabel(ui::View *parent, qreal fontSize, const QColor &colour, const QRectF &frame = QRectF());

// A name coloured in the accent followed by one blank and a text in the body colour, the look of
// the comment previews and inline replies.
struct NamedText {
    QString text;
    QList<ui::TextRun> runs;
};
NamedText namedText(const QString &name, const QString &content);

// The grey 45 x 22 (or 22 x 22) buttons of the cells: a fill that darkens while pressed, rounded
// corners, and for the counted ones the icon and the count pinned inside (the icon 3, 8, 3, 22
// from the edges, the count 3, 25, 3, 2).
void styleGreyButton(ui::Button *button, const QColor &fill, const QColor &pressed);
void pinIconAndCount(ui::Button *button);

// Buttons carry their row's position in their tag. The straight form is row + section x 100000,
// read back by row = tag mod 100000 and section = tag div 100000; the swapped form is read the
// other way round.
int straightTag(const ui::IndexPath &indexPath);
ui::IndexPath straightIndexPath(int tag);
ui::IndexPath swappedIndexPath(int tag);

// An author's line atop a comment or a post: the avatar with its picture's address, then the
// name, the time and the place, each text with its label's frame.
struct AuthorLineLayout {
    QRectF avatar;
    QString avatarAddress;
    QString name;
    QRectF nameLabel;
    QString time;
    QRectF timeLabel;
    QString location;
    QRectF locationLabel;
};
// The author line's labels.
struct AuthorLineLabels {
    ui::Label *name { nullptr };
    ui::Label *time { nullptr };
    ui::Label *location { nullptr };
};
// Sets the labels' texts and frames from the layout.
void fillAuthorLine(const AuthorLineLayout &layout, const AuthorLineLabels &labels);

// A picture's address at a view size by the image address rule; empty (ask for nothing) when the
// picture is not an object or has no "dir", whose address would be the bare host.
QString pictureAddress(const QJsonValue &picture, const QSizeF &size);
QString pictureAddress(const ImageModel &picture, const QSizeF &size);

// A packaged image by name (".png" added when missing); null when the package has none.
ui::Image packaged(const QString &name);

// Pictures of a cell's views from the hub's downloader. A delivery is applied only while its
// view lives and still asks for the address it was requested for, so the late picture of an
// earlier fill never lands on a reused view; an image from the cache is applied before
// request() returns.
class CellPictures {
public:
    using Apply = std::function<void(const QImage &image, bool fromCache)>;

    // Deliveries are dropped once `owner` (the cell) is gone.
    explicit CellPictures(QObject *owner) : m_owner(owner) {}

    // Asks for `address` on behalf of `view`; `apply` runs with a delivered image. An empty
    // address, or no downloader, asks for nothing and forgets the earlier ask.
    void request(ui::View *view, const QString &address, Apply apply);
    // The same, and `failed` runs when the download brings no image.
    void request(ui::View *view, const QString &address, Apply apply, std::function<void()> failed);
    // The view asks for nothing any more.
    void forget(const ui::View *view) { m_addresses.remove(view); }
    // The address the view asks for now; empty when none.
    QString address(const ui::View *view) const { return m_addresses.value(view); }

private:
    QObject *m_owner;
    QHash<const ui::View *, QString> m_addresses;
};

} // namespace community::cells
