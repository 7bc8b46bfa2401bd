/*
 * Lays out and fills one row of a member's list of posts, comments or likes. layoutFor turns an
 * entry and its type string into a Layout kind plus a text height and a row height. Both the
 * static height query and the fill call it, so the height a table asks for matches the frames the
 * fill sets. The constructor builds every subview once. Each fill hides them all, forgets any
 * pending picture, sets the date column, and then shows and places only the views of the row's
 * kind, with widths taken from the screen width read on every call.
 */
#include "community/checkMoreTableViewCell.h"

#include "community/PostText.h"
#include "community/UserCenterTableViewCell.h"

#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/ImageView.h"
#include "platform/Label.h"

#include <algorithm>

using namespace community::cells;

namespace {

const QColor kLikeFill = QColor::fromRgbF(0, 0, 0, 0.05);

constexpr double kLineSpacing = 5;
// The post text is cut at three 15-point lines, each with 5 points of spacing, plus 5 more: 3 ×
// (15 + 5) + 5 = 65 points.
constexpr double kPostTextCap = 3 * (15 + kLineSpacing) + kLineSpacing;

ui::TextBlock::Style bodyStyle()
{
    return textStyle(ui::Font::systemFont(15), 0, kLineSpacing);
}

} // namespace

checkMoreTableViewCell::Layout checkMoreTableViewCell::layoutFor(const userCenterData &entry, const QString &type)
{
    Layout layout;
    const double W = screenWidth();
    // Any type other than the three known strings leaves the kind None and the row height 0.
    if (type == QLatin1String("seekhelp")) {
        if (!entry.ucImageStr.isEmpty()) {
            layout.kind = Layout::Kind::PostWithPicture;
            // A picture post is a fixed 80 points: the 50-point picture starts at 20 and ends at
            // 70, leaving 10 below.
            layout.rowHeight = 80;
        } else {
            layout.kind = Layout::Kind::Post;
            // The text column is 93 points narrower than the screen, starting 78 from the left and
            // ending 15 from the right. On a 375-point screen it is 282 wide, and text measuring
            // 100 points high is capped to 65, so the row is 95.
            layout.textHeight = std::min(measure(entry.ucTextStr, bodyStyle(), W - 93).height(), kPostTextCap);
            layout.rowHeight = layout.textHeight + 30;
        }
    } else if (type == QLatin1String("comment")) {
        layout.kind = Layout::Kind::Comment;
        // The comment label is 37 points narrower than its bubble, and the bubble is 92 narrower
        // than the screen; on a 375-point screen that gives 283 − 37 = 246.
        layout.textHeight = measure(entry.ucTextStr, bodyStyle(), (W - 92) - 37).height();
        // 50 = the bubble's top at 20, its 20 points of height beyond the text, and 10 below it.
        layout.rowHeight = layout.textHeight + 50;
    } else if (type == QLatin1String("joint")) {
        layout.kind = Layout::Kind::Like;
        // 62 = the like line's top at 20, its 32-point height and 10 below.
        layout.rowHeight = 62;
    }
    return layout;
}

double checkMoreTableViewCell::heightForUserCenterCellWithModel(const userCenterData &entry, const QString &type)
{
    return layoutFor(entry, type).rowHeight;
}

checkMoreTableViewCell::checkMoreTableViewCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    ui::View *content = contentView();
    m_timeLabel = addLabel(content, 15, colour::kBodyText);
    m_textLabel = addLabel(content, 15, colour::kBodyText);
    applyStyle(m_textLabel, bodyStyle());
    m_imageView = new ui::ImageView();
    m_imageView->setClipsToBounds(true);
    content->addSubview(m_imageView);
    m_brieafLabel = addLabel(content, 12, colour::kBodyText);
    m_brieafLabel->setNumberOfLines(1);
    m_imageTotalCount = addLabel(content, 11, colour::kMinorText);
    m_zanLabel = addLabel(content, 17, colour::kBodyText);
    m_zanLabel->setNumberOfLines(1);
    m_zanLabel->setBackgroundColor(kLikeFill);
    m_picImage = new ui::ImageView();
    m_picImage->setImage(UserCenterTableViewCell::bubble(false));
    m_picImage->setUserInteractionEnabled(true);
    content->addSubview(m_picImage);
    m_commentLabel = addLabel(m_picImage, 15, colour::kBodyText);
    applyStyle(m_commentLabel, bodyStyle());
}

void checkMoreTableViewCell::loadUserCenterCellDataWithModel(const userCenterData &entry, const QString &month,
                                                             const QString &day, const QString &type)
{
    const double W = screenWidth();
    // A reused cell may still show another kind's views, so all of them are hidden first and only
    // the current kind's are shown again.
    for (ui::View *view : std::initializer_list<ui::View *> { m_textLabel, m_imageView, m_imageTotalCount, m_brieafLabel,
                                                              m_zanLabel, m_picImage, m_commentLabel })
        view->setHidden(true);
    // Forgetting the picture view's earlier address means a late download from a previous fill is
    // dropped instead of replacing this row's picture.
    m_pictures.forget(m_imageView);

    m_timeLabel->setHidden(false);
    m_timeLabel->setFrame(QRectF(13, 20, 52, 25));
    // The explicit month and day win only when both are set. Otherwise the entry's own pair is
    // used, again only when both are set, and any half-set pair leaves the label blank.
    if (!month.isEmpty() && !day.isEmpty()) {
        const NamedText date = dayDate(month, day);
        m_timeLabel->setAttributedText(date.text, date.runs);
    } else if (!entry.ucMonthStr.isEmpty() && !entry.ucDayStr.isEmpty()) {
        const NamedText date = dayDate(entry.ucMonthStr, entry.ucDayStr);
        m_timeLabel->setAttributedText(date.text, date.runs);
    } else {
        m_timeLabel->setText(QString());
    }

    const Layout layout = layoutFor(entry, type);
    switch (layout.kind) {
    case Layout::Kind::PostWithPicture: {
        m_imageView->setHidden(false);
        m_brieafLabel->setHidden(false);
        m_imageTotalCount->setHidden(false);
        m_imageView->setFrame(QRectF(78, 20, 50, 50));
        // The packaged placeholder shows until the download delivers; a delivery replaces it only
        // while this view still asks for this address.
        m_imageView->setImage(packaged(QStringLiteral("100x100.png")));
        ui::ImageView *picture = m_imageView;
        m_pictures.request(picture, entry.ucImageStr, [picture](const QImage &image, bool) { picture->setImage(ui::Image(image)); });
        // The brief starts 10 points right of the picture, at 138, and its width W − 153 ends 15
        // points from the right edge.
        m_brieafLabel->setFrame(QRectF(m_imageView->frame().right() + 10, 20, W - 153, 14));
        m_brieafLabel->setText(PostText::joinedText(entry.ucBrieafStr));
        m_imageTotalCount->setFrame(QRectF(m_brieafLabel->frame().x(), 59, W - 153, 13));
        m_imageTotalCount->setText(QStringLiteral("共%1张").arg(entry.ucImageCount));
        break;
    }
    case Layout::Kind::Post:
        m_textLabel->setHidden(false);
        // Limits the label to the lines that fit in the capped height, or to 0 (no limit) when the
        // whole text fits, so a cut text shows its beginning.
        m_textLabel->setNumberOfLines(linesWithin(entry.ucTextStr, bodyStyle(), W - 93, layout.textHeight));
        m_textLabel->setText(entry.ucTextStr);
        m_textLabel->setFrame(QRectF(78, 20, W - 93, layout.textHeight));
        break;
    case Layout::Kind::Comment: {
        m_picImage->setHidden(false);
        m_commentLabel->setHidden(false);
        const double bubbleWidth = W - 92;
        m_commentLabel->setText(entry.ucTextStr);
        // The comment label is a subview of the bubble, so this frame is relative to it: 27 in and
        // 10 down, with the measured text's height.
        m_commentLabel->setFrame(QRectF(27, 10, bubbleWidth - 37, layout.textHeight));
        // The bubble is 20 points taller than the text, giving 10 above and 10 below the label
        // inside it.
        m_picImage->setFrame(QRectF(77, 20, bubbleWidth, layout.textHeight + 20));
        break;
    }
    case Layout::Kind::Like: {
        m_zanLabel->setHidden(false);
        m_zanLabel->setFrame(QRectF(78, 20, W - 93, 32));
        const NamedText line = likeLine(entry.ucTextStr);
        m_zanLabel->setAttributedText(line.text, line.runs);
        break;
    }
    // Unknown types show only the date column.
    case Layout::Kind::None:
        break;
    }
}
