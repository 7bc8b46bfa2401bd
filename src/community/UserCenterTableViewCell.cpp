/*
 * Lays out and fills the rows of one day of a member's timeline. layoutFor maps a row to its
 * entry, its kind and its heights. heightForUserCenterCellWithModel returns only that height, and
 * loadUserCenterCellDataWithModel places its subviews from the same Layout, so a row's reported
 * height and its drawn height agree. The constructor creates every subview once. Each load hides
 * them all and shows only those the row's kind needs, because cells are reused. showTouched swaps
 * the background colours and the bubble image for the pressed look.
 */
#include "community/UserCenterTableViewCell.h"

#include "community/PostText.h"
#include "core/config/UIImageExtend.h"

#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/ImageView.h"
#include "platform/Label.h"

#include <algorithm>

using namespace community::cells;

namespace community::cells {

NamedText dayDate(const QString &month, const QString &day)
{
    NamedText date;
    date.text = QStringLiteral("%1-%2").arg(month, day);
    ui::TextRun head;
    head.start = 0;
    // The head covers the month and its dash. For month "3" and day "15" the text is "3-15", the
    // head is 0..2 and the tail is 2..2.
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
    const QString lead = QStringLiteral("  赞了");
    NamedText line;
    // The lead is 4 characters long, and the rest run covers the blank as well as the post text.
    // With joined text "ab" the line has 7 characters and rest spans 4..3.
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
// The pressed grey, shared by the highlighted row backgrounds and the view-all button's
// highlighted state.
const QColor kTouched { 0xe1, 0xe1, 0xe1 };

ui::TextBlock::Style bodyStyle()
{
    return textStyle(ui::Font::systemFont(15), 0, kLineSpacing);
}

QColor likeFill()
{
    return QColor::fromRgbF(0, 0, 0, 0.05);
}

} // namespace

UserCenterTableViewCell::Layout UserCenterTableViewCell::layoutFor(const userCenterDataModel &day, const ui::IndexPath &indexPath)
{
    Layout layout;
    const int posts = int(day.seekArray.size());
    const int comments = int(day.commentArray.size());
    const int likes = int(day.zanArray.size());
    const int row = indexPath.row;
    const double W = screenWidth();
    // A row outside the day returns a None layout with a null entry and height 0.
    if (row < 0 || row >= posts + comments + likes)
        return layout;
    // Within a group of comments or likes, row k shows entry k (the day holds two of each).
    if (row < posts) {
        // Rows run posts first, then comments, then likes. With 1 post, 2 comments and 2 likes,
        // row 0 is the post, rows 1–2 are comments k=0,1 and rows 3–4 are likes k=0,1.
        layout.entry = &day.seekArray.at(row);
        if (!layout.entry->ucImageStr.isEmpty()) {
            layout.kind = Layout::Kind::PostWithPicture;
            layout.rowHeight = 59;
        } else {
            layout.kind = Layout::Kind::Post;
            // The width W − 93 must match the text label's width in
            // loadUserCenterCellDataWithModel, or the measured height would not match what is
            // drawn.
            layout.textHeight = std::min(measure(layout.entry->ucTextStr, bodyStyle(), W - 93).height(), kPostTextCap);
            layout.rowHeight = layout.textHeight + 11;
        }
    } else if (row < posts + comments) {
        const int k = row - posts;
        layout.kind = Layout::Kind::Comment;
        layout.entry = &day.commentArray.at(k);
        // Measured at W − 122, the comment label's width inside the bubble. The row adds the
        // bubble's 20 of padding plus 5 more, or 28 more for the view-all button.
        layout.textHeight = measure(layout.entry->ucTextStr, bodyStyle(), W - 122).height();
        // toInt gives 0 for a non-numeric ucMore, so such an entry gets no view-all button.
        layout.viewAll = k == 1 && layout.entry->ucMore.toInt() > 2;
        layout.rowHeight = layout.textHeight + (layout.viewAll ? 48 : 25);
    } else {
        const int k = row - posts - comments;
        layout.kind = Layout::Kind::Like;
        layout.entry = &day.zanArray.at(k);
        layout.viewAll = k == 1 && layout.entry->ucMore.toInt() > 2;
        // With view-all, the extra 23 makes room for the button placed at y 42.
        layout.rowHeight = layout.viewAll ? 60 : 37;
    }
    return layout;
}

double UserCenterTableViewCell::heightForUserCenterCellWithModel(const userCenterDataModel &day, const ui::IndexPath &indexPath)
{
    return layoutFor(day, indexPath).rowHeight;
}

ui::Image UserCenterTableViewCell::bubble(bool touched)
{
    return packaged(touched ? QStringLiteral("centerBgSel.png") : QStringLiteral("centerBg.png"))
        .resizableImage(ui::EdgeInsets(20, 30, 2, 2));
}

UserCenterTableViewCell::UserCenterTableViewCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    // The built-in selection look is turned off, and showTouched draws the pressed state instead.
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const double W = screenWidth();

    m_dipView = new ui::View(QRectF(0, 0, W, 100));
    m_dipView->setBackgroundColor(colour::kPanel);
    contentView()->addSubview(m_dipView);

    m_backImageView = new ui::ImageView(QRectF(68, 20, W - 68, 100));
    m_backImageView->setBackgroundColor(Qt::transparent);
    m_dipView->addSubview(m_backImageView);

    m_timeLabel = addLabel(m_dipView, 15, colour::kBodyText);

    m_textLabel = addLabel(m_dipView, 15, colour::kBodyText, QRectF(78, 20, W - 93, 0));
    applyStyle(m_textLabel, bodyStyle());

    m_imageView = new ui::ImageView(QRectF(78, 20, 50, 50));
    m_imageView->setClipsToBounds(true);
    m_dipView->addSubview(m_imageView);

    m_brieafLabel = addLabel(m_dipView, 12, colour::kBodyText, QRectF(138, 20, W - 153, 14));
    m_brieafLabel->setNumberOfLines(1);
    m_imageTotalCount = addLabel(m_dipView, 11, colour::kMinorText, QRectF(138, 59, W - 153, 13));

    m_zanLabel = addLabel(m_dipView, 17, colour::kBodyText, QRectF(78, 20, W - 93, 32));
    m_zanLabel->setNumberOfLines(1);
    m_zanLabel->setBackgroundColor(likeFill());

    m_picImage = new ui::ImageView(QRectF(77, 20, W - 92, 50));
    m_picImage->setImage(bubble(false));
    m_picImage->setUserInteractionEnabled(true);
    m_dipView->addSubview(m_picImage);

    // The comment label sits inside the bubble, so its frame is relative to m_picImage, not
    // m_dipView.
    m_commentLabel = addLabel(m_picImage, 15, colour::kBodyText, QRectF(10, 10, m_picImage->width() - 20, 0));
    applyStyle(m_commentLabel, bodyStyle());

    m_checkMoreBtn = new ui::Button(QRectF(78, 29, W - 93, 13));
    m_checkMoreBtn->setFont(ui::Font::systemFont(11));
    m_checkMoreBtn->setTitleColor(colour::kMinorText);
    m_checkMoreBtn->setBackgroundImage(ui::Image(UIImageExtend::createImageWithColor(colour::kPanel)));
    m_checkMoreBtn->setBackgroundImage(ui::Image(UIImageExtend::createImageWithColor(kTouched)), ui::ControlStateHighlighted);
    m_checkMoreBtn->addAction(ui::ControlEvent::TouchUpInside, [this] {
        // The button's tag carries the row, encoded by straightTag in each load. The delegate is
        // told only when m_delegate yields one.
        if (UserCenterTableViewCellDelegate *delegate = m_delegate)
            delegate->UserCenterTableViewCellButtonClick(straightIndexPath(m_checkMoreBtn->tag()));
    });
    m_dipView->addSubview(m_checkMoreBtn);
}

void UserCenterTableViewCell::loadUserCenterCellDataWithModel(const userCenterDataModel &day, const ui::IndexPath &indexPath)
{
    const double W = screenWidth();
    // A reused cell still shows the previous row's views, so everything is hidden before this
    // row's kind reveals its own.
    for (ui::View *view : std::initializer_list<ui::View *> { m_textLabel, m_imageView, m_imageTotalCount, m_brieafLabel,
                                                              m_checkMoreBtn, m_zanLabel, m_picImage, m_commentLabel,
                                                              m_backImageView })
        view->setHidden(true);
    m_pictures.forget(m_imageView);
    // Set on every load so a reused cell's button reports its current row, not an earlier one.
    m_checkMoreBtn->setTag(straightTag(indexPath));

    m_timeLabel->setFrame(QRectF(13, 0, 52, 25));
    // Only the day's first row shows the date. Other rows leave the date column empty.
    m_timeLabel->setHidden(indexPath.row != 0);
    if (indexPath.row == 0) {
        const NamedText date = dayDate(day.monthStr, day.dayStr);
        m_timeLabel->setAttributedText(date.text, date.runs);
    }

    const Layout layout = layoutFor(day, indexPath);
    // An out-of-range row keeps all content hidden and keeps the previous m_dipView frame.
    if (!layout.entry)
        return;
    const userCenterData &entry = *layout.entry;
    switch (layout.kind) {
    case Layout::Kind::PostWithPicture: {
        for (ui::View *view : std::initializer_list<ui::View *> { m_imageView, m_brieafLabel, m_imageTotalCount, m_backImageView })
            view->setHidden(false);
        m_imageView->setFrame(QRectF(78, 2, 50, 50));
        // The placeholder shows until the download's callback sets the fetched picture.
        m_imageView->setImage(packaged(QStringLiteral("100x100.png")));
        ui::ImageView *picture = m_imageView;
        m_pictures.request(picture, entry.ucImageStr, [picture](const QImage &image, bool) { picture->setImage(ui::Image(image)); });
        m_brieafLabel->setFrame(QRectF(138, 2, W - 153, 14));
        m_brieafLabel->setText(PostText::joinedText(entry.ucBrieafStr));
        m_imageTotalCount->setFrame(QRectF(138, 41, W - 153, 13));
        m_imageTotalCount->setText(QStringLiteral("共%1张").arg(entry.ucImageCount));
        m_backImageView->setFrame(QRectF(74, 0, W - 89, 54));
        m_dipView->setFrame(QRectF(0, 0, W, 59));
        break;
    }
    case Layout::Kind::Post:
        m_textLabel->setHidden(false);
        m_backImageView->setHidden(false);
        // The line count is limited to what fits in textHeight, which layoutFor capped at three
        // lines.
        m_textLabel->setNumberOfLines(linesWithin(entry.ucTextStr, bodyStyle(), W - 93, layout.textHeight));
        m_textLabel->setText(entry.ucTextStr);
        m_textLabel->setFrame(QRectF(78, 2, W - 93, layout.textHeight));
        m_backImageView->setFrame(QRectF(73, 0, W - 88, layout.textHeight + 4));
        m_dipView->setFrame(QRectF(0, 0, W, layout.rowHeight));
        break;
    case Layout::Kind::Comment:
        m_picImage->setHidden(false);
        m_commentLabel->setHidden(false);
        m_commentLabel->setText(entry.ucTextStr);
        m_commentLabel->setFrame(QRectF(20, 10, W - 122, layout.textHeight));
        m_picImage->setFrame(QRectF(77, 0, W - 92, layout.textHeight + 20));
        if (layout.viewAll) {
            m_checkMoreBtn->setHidden(false);
            // The button sits 10 below the bubble's bottom (textHeight + 20) and ends at
            // textHeight + 43, inside the textHeight + 48 row.
            m_checkMoreBtn->setFrame(QRectF(78, layout.textHeight + 30, W - 93, 13));
            m_checkMoreBtn->setTitle(QStringLiteral("查看全部%1个评论").arg(entry.ucMore));
        }
        m_dipView->setFrame(QRectF(0, 0, W, layout.rowHeight));
        break;
    case Layout::Kind::Like: {
        m_zanLabel->setHidden(false);
        // The like row's fixed 32-high line is the tinted area that showTouched turns grey.
        m_zanLabel->setFrame(QRectF(78, 0, W - 93, 32));
        const NamedText line = likeLine(entry.ucTextStr);
        m_zanLabel->setAttributedText(line.text, line.runs);
        if (layout.viewAll) {
            m_checkMoreBtn->setHidden(false);
            m_checkMoreBtn->setFrame(QRectF(78, 42, W - 93, 13));
            m_checkMoreBtn->setTitle(QStringLiteral("查看全部%1个赞").arg(entry.ucMore));
        }
        m_dipView->setFrame(QRectF(0, 0, W, layout.rowHeight));
        break;
    }
    case Layout::Kind::None:
        break;
    }
}

void UserCenterTableViewCell::showTouched(bool touched)
{
    // Clearing restores each view's resting look: a transparent background behind posts, the faint
    // 5% black fill behind likes and the plain bubble.
    m_backImageView->setBackgroundColor(touched ? kTouched : QColor(Qt::transparent));
    m_zanLabel->setBackgroundColor(touched ? kTouched : likeFill());
    m_picImage->setImage(bubble(touched));
}

void UserCenterTableViewCell::setHighlighted(bool highlighted, bool animated)
{
    ui::TableViewCell::setHighlighted(highlighted, animated);
    showTouched(highlighted);
}

void UserCenterTableViewCell::setSelected(bool selected, bool animated)
{
    ui::TableViewCell::setSelected(selected, animated);
    // Selecting does not apply the pressed look here. Only deselecting clears it, so a highlight
    // never stays on after the row is deselected.
    if (!selected)
        showTouched(false);
}
