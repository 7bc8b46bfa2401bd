/*
 * Builds what member timeline rows and entry-list rows share: attributed text for a day's date and
 * a like's line, fixed column offsets measured against the screen width, and a cell base whose
 * views are made once by addEntryViews and then reused. A subclass clears the cell with
 * hideEntryViews, then calls one show method with a top and, for text entries, a height from
 * postTextHeight or commentTextHeight. The height and the label use the same style and width, so
 * the measured height matches what is drawn.
 */
#include "community/member/TimelineEntryCell.h"

#include "community/common/PostText.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/text/Font.h"

#include <algorithm>

using namespace community::cells;

namespace community::cells {

NamedText dayDate(const QString &month, const QString &day)
{
    NamedText date;
    date.text = QStringLiteral("%1-%2").arg(month, day);
    ui::TextRun head;
    head.start = 0;
    // The head run covers the month and its dash. For month "3" and day "15" the text is "3-15":
    // the head covers characters 0–1 and the tail covers 2–3.
    head.length = int(month.size()) + 1;
    head.font = ui::Font::systemFont(15);
    head.color = colour::kBodyText;
    ui::TextRun tail;
    tail.start = head.length;
    tail.length = int(day.size());
    tail.font = ui::Font::systemFont(24);
    tail.color = colour::kBodyText;
    date.runs = { head, tail };
    return date;
}

NamedText likeLine(const QString &postText)
{
    // The lead is two blanks and two characters, 4 in all, and only those are grey. The blank
    // added by the format starts the black run. For joined text "ab" the line is 7 long and the
    // black run covers characters 4–6.
    const QString lead = QStringLiteral("  赞了");
    NamedText line;
    line.text = QStringLiteral("%1 %2").arg(lead, PostText::joinedText(postText));
    ui::TextRun grey;
    grey.start = 0;
    grey.length = int(lead.size());
    grey.color = colour::kMinorText;
    ui::TextRun rest;
    rest.start = grey.length;
    rest.length = int(line.text.size()) - grey.length;
    rest.color = colour::kBodyText;
    line.runs = { grey, rest };
    return line;
}

} // namespace community::cells

namespace {

constexpr double kLineSpacing = 5;
// Three lines of 15-point text with their spacing.
constexpr double kPostTextCap = 3 * (15 + kLineSpacing) + kLineSpacing;
// The entry's column starts right of the date; a post's text and a like's line end 15 from the
// right edge, the bubble 15 from it.
constexpr double kEntryLeft = 78;
constexpr double kEntryRightMargin = 15;
constexpr double kBubbleLeft = 77;
constexpr double kBubbleRightMargin = 15;
constexpr double kBubbleTextRight = 10;

ui::TextBlock::Style bodyStyle()
{
    return textStyle(ui::Font::systemFont(15), 0, kLineSpacing);
}

// On a 375-point screen this is 375 − 78 − 15 = 282, the width at which every post text and like
// line is measured and laid out.
double entryWidth()
{
    return screenWidth() - kEntryLeft - kEntryRightMargin;
}

double bubbleWidth()
{
    // On a 375-point screen this is 283. A comment's text then gets 283 − inset − 10, or 253 with
    // a 20-point inset.
    return screenWidth() - kBubbleLeft - kBubbleRightMargin;
}

} // namespace

TimelineEntryCell::TimelineEntryCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setShouldRasterize(true);
}

ui::Image TimelineEntryCell::bubble(bool touched)
{
    // The insets keep the top 20 and left 30 points unscaled while the rest stretches to the frame
    // that showComment sets.
    return packaged(touched ? QStringLiteral("centerBgSel.png") : QStringLiteral("centerBg.png"))
        .resizableImage(ui::EdgeInsets(20, 30, 2, 2));
}

QColor TimelineEntryCell::likeFill()
{
    return QColor::fromRgbF(0, 0, 0, 0.05);
}

double TimelineEntryCell::postTextHeight(const QString &text)
{
    // The cap is 3 × (15 + 5) + 5 = 65 points, so long posts are clipped there. showPost then fits
    // its line count into that height.
    return std::min(measure(text, bodyStyle(), entryWidth()).height(), kPostTextCap);
}

double TimelineEntryCell::commentTextHeight(const QString &text, double inset)
{
    return measure(text, bodyStyle(), bubbleWidth() - inset - kBubbleTextRight).height();
}

void TimelineEntryCell::addEntryViews(ui::View *parent)
{
    m_timeLabel = addLabel(parent, 15, colour::kBodyText);
    m_textLabel = addLabel(parent, 15, colour::kBodyText);
    applyStyle(m_textLabel, bodyStyle());
    m_imageView = new ui::ImageView();
    m_imageView->setClipsToBounds(true);
    parent->addSubview(m_imageView);
    m_brieafLabel = addLabel(parent, 12, colour::kBodyText);
    m_brieafLabel->setNumberOfLines(1);
    m_imageTotalCount = addLabel(parent, 11, colour::kMinorText);
    m_zanLabel = addLabel(parent, 17, colour::kBodyText);
    m_zanLabel->setNumberOfLines(1);
    m_zanLabel->setBackgroundColor(likeFill());
    m_picImage = new ui::ImageView();
    m_picImage->setImage(bubble(false));
    m_picImage->setUserInteractionEnabled(true);
    parent->addSubview(m_picImage);
    // The comment label is a subview of the bubble, so the frame showComment gives it is in the
    // bubble's coordinates.
    m_commentLabel = addLabel(m_picImage, 15, colour::kBodyText);
    applyStyle(m_commentLabel, bodyStyle());
}

void TimelineEntryCell::hideEntryViews()
{
    for (ui::View *view : std::initializer_list<ui::View *> { m_textLabel, m_imageView, m_imageTotalCount, m_brieafLabel,
                                                              m_zanLabel, m_picImage, m_commentLabel })
        view->setHidden(true);
    // This pairs with the request in showPostWithPicture: each clearing also drops the image view
    // from m_pictures.
    m_pictures.forget(m_imageView);
}

void TimelineEntryCell::showPostWithPicture(const userCenterData &entry, double top)
{
    const double W = screenWidth();
    for (ui::View *view : std::initializer_list<ui::View *> { m_imageView, m_brieafLabel, m_imageTotalCount })
        view->setHidden(false);
    m_imageView->setFrame(QRectF(kEntryLeft, top, 50, 50));
    // A bundled placeholder shows until the request's callback replaces it with the loaded
    // picture. The callback's second argument is ignored.
    m_imageView->setImage(packaged(QStringLiteral("100x100.png")));
    ui::ImageView *picture = m_imageView;
    m_pictures.request(picture, entry.ucImageStr, [picture](const QImage &image, bool) { picture->setImage(ui::Image(image)); });
    // The brief starts 10 points right of the 50-point picture and ends 15 from the right edge.
    // The count sits 39 lower, so its 13 points end at top + 52.
    m_brieafLabel->setFrame(QRectF(m_imageView->frame().right() + 10, top, W - 153, 14));
    m_brieafLabel->setText(PostText::joinedText(entry.ucBrieafStr));
    m_imageTotalCount->setFrame(QRectF(m_brieafLabel->frame().x(), top + 39, W - 153, 13));
    m_imageTotalCount->setText(QStringLiteral("共%1张").arg(entry.ucImageCount));
}

void TimelineEntryCell::showPost(const userCenterData &entry, double top, double textHeight)
{
    m_textLabel->setHidden(false);
    // linesWithin limits the line count to what fits in textHeight, so a text clipped by
    // postTextHeight shows only its first three lines.
    m_textLabel->setNumberOfLines(linesWithin(entry.ucTextStr, bodyStyle(), entryWidth(), textHeight));
    m_textLabel->setText(entry.ucTextStr);
    m_textLabel->setFrame(QRectF(kEntryLeft, top, entryWidth(), textHeight));
}

void TimelineEntryCell::showComment(const userCenterData &entry, double top, double inset, double textHeight)
{
    m_picImage->setHidden(false);
    m_commentLabel->setHidden(false);
    m_commentLabel->setText(entry.ucTextStr);
    // The bubble is textHeight + 20 tall, which leaves 10 points above and below the text.
    m_commentLabel->setFrame(QRectF(inset, 10, bubbleWidth() - inset - kBubbleTextRight, textHeight));
    m_picImage->setFrame(QRectF(kBubbleLeft, top, bubbleWidth(), textHeight + 20));
}

void TimelineEntryCell::showLike(const userCenterData &entry, double top)
{
    m_zanLabel->setHidden(false);
    m_zanLabel->setFrame(QRectF(kEntryLeft, top, entryWidth(), 32));
    const NamedText line = likeLine(entry.ucTextStr);
    m_zanLabel->setAttributedText(line.text, line.runs);
}
