/*
 * Lays out one row of a member's timeline, where each day is a section and its rows run posts,
 * then comments, then likes. layoutFor turns a day and a row into the entry, its kind and its
 * heights. Both the table's height query and loadUserCenterCellDataWithModel go through it, so the
 * row height and the frames come from the same numbers. The second comment or like of a day whose
 * ucMore exceeds 2 also gets a view-all button, which reports its row to the delegate.
 * Highlighting recolours the row's backdrop, the like fill and the comment bubble.
 */
#include "community/member/UserCenterTableViewCell.h"

#include "core/config/UIImageExtend.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/text/Font.h"

using namespace community::cells;

namespace {

// A comment's text starts this far into its bubble.
constexpr double kCommentInset = 20;
const QColor kTouched { 0xe1, 0xe1, 0xe1 };

} // namespace

UserCenterTableViewCell::Layout UserCenterTableViewCell::layoutFor(const userCenterDataModel &day, const ui::IndexPath &indexPath)
{
    Layout layout;
    const int posts = int(day.seekArray.size());
    const int comments = int(day.commentArray.size());
    const int likes = int(day.zanArray.size());
    const int row = indexPath.row;
    // A row past the day's entries yields the default Layout with no entry.
    // loadUserCenterCellDataWithModel then leaves only the date showing.
    if (row < 0 || row >= posts + comments + likes)
        return layout;
    // Within a group of comments or likes, row k shows entry k (the day holds two of each).
    if (row < posts) {
        layout.entry = &day.seekArray.at(row);
        if (!layout.entry->ucImageStr.isEmpty()) {
            layout.kind = Kind::PostWithPicture;
            // The row is 2 points down, 50 for the picture and 7 below it.
            layout.rowHeight = 59;
        } else {
            layout.kind = Kind::Post;
            layout.textHeight = postTextHeight(layout.entry->ucTextStr);
            layout.rowHeight = layout.textHeight + 11;
        }
    } else if (row < posts + comments) {
        // With 1 post, 2 comments and 2 likes, rows 1–2 are comments 0–1 and rows 3–4 are likes
        // 0–1. Row 2 gives k = 1, the only comment that can carry the view-all button.
        const int k = row - posts;
        layout.kind = Kind::Comment;
        layout.entry = &day.commentArray.at(k);
        layout.textHeight = commentTextHeight(layout.entry->ucTextStr, kCommentInset);
        layout.viewAll = k == 1 && layout.entry->ucMore.toInt() > 2;
        // 25 is the bubble's extra 20 plus 5 below it. With the button, which sits at textHeight +
        // 30 and is 13 tall, the row grows to textHeight + 48.
        layout.rowHeight = layout.textHeight + (layout.viewAll ? 48 : 25);
    } else {
        const int k = row - posts - comments;
        layout.kind = Kind::Like;
        layout.entry = &day.zanArray.at(k);
        layout.viewAll = k == 1 && layout.entry->ucMore.toInt() > 2;
        // The 32-point like line plus 5 gives 37. The button at 42–55 plus 5 gives 60.
        layout.rowHeight = layout.viewAll ? 60 : 37;
    }
    return layout;
}

double UserCenterTableViewCell::heightForUserCenterCellWithModel(const userCenterDataModel &day, const ui::IndexPath &indexPath)
{
    return layoutFor(day, indexPath).rowHeight;
}

UserCenterTableViewCell::UserCenterTableViewCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : TimelineEntryCell(style, reuseIdentifier)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const double W = screenWidth();

    // This panel-coloured container holds all of the row's views. Its frame is reset to the row
    // height on each load.
    m_dipView = new ui::View(QRectF(0, 0, W, 100));
    m_dipView->setBackgroundColor(colour::kPanel);
    contentView()->addSubview(m_dipView);

    // This view sits behind the entry views and only carries the touched colour. It is shown for
    // posts only.
    m_backImageView = new ui::ImageView(QRectF(68, 20, W - 68, 100));
    m_backImageView->setBackgroundColor(Qt::transparent);
    m_dipView->addSubview(m_backImageView);

    addEntryViews(m_dipView);

    m_checkMoreBtn = new ui::Button(QRectF(78, 29, W - 93, 13));
    m_checkMoreBtn->setFont(ui::Font::systemFont(11));
    m_checkMoreBtn->setTitleColor(colour::kMinorText);
    m_checkMoreBtn->setBackgroundImage(ui::Image(UIImageExtend::createImageWithColor(colour::kPanel)));
    m_checkMoreBtn->setBackgroundImage(ui::Image(UIImageExtend::createImageWithColor(kTouched)), ui::ControlStateHighlighted);
    // The tag is set on each load and is turned back into an index path here, so a reused cell
    // reports the row it now shows. Without a delegate the tap does nothing.
    m_checkMoreBtn->addAction(ui::ControlEvent::TouchUpInside, [this] {
        if (UserCenterTableViewCellDelegate *delegate = m_delegate)
            delegate->UserCenterTableViewCellButtonClick(straightIndexPath(m_checkMoreBtn->tag()));
    });
    m_dipView->addSubview(m_checkMoreBtn);
}

void UserCenterTableViewCell::loadUserCenterCellDataWithModel(const userCenterDataModel &day, const ui::IndexPath &indexPath)
{
    const double W = screenWidth();
    // Cells are reused, so every entry view and the button are hidden first; only the current
    // kind's views are shown again.
    hideEntryViews();
    m_checkMoreBtn->setHidden(true);
    m_backImageView->setHidden(true);
    m_checkMoreBtn->setTag(straightTag(indexPath));

    timeLabel()->setFrame(QRectF(13, 0, 52, 25));
    // Only a day's first row shows the date in the left column.
    timeLabel()->setHidden(indexPath.row != 0);
    if (indexPath.row == 0) {
        const NamedText date = dayDate(day.monthStr, day.dayStr);
        timeLabel()->setAttributedText(date.text, date.runs);
    }

    const Layout layout = layoutFor(day, indexPath);
    if (!layout.entry)
        return;
    const userCenterData &entry = *layout.entry;
    switch (layout.kind) {
    case Kind::PostWithPicture:
        showPostWithPicture(entry, 2);
        m_backImageView->setHidden(false);
        m_backImageView->setFrame(QRectF(74, 0, W - 89, 54));
        m_dipView->setFrame(QRectF(0, 0, W, 59));
        break;
    case Kind::Post:
        showPost(entry, 2, layout.textHeight);
        m_backImageView->setHidden(false);
        m_backImageView->setFrame(QRectF(73, 0, W - 88, layout.textHeight + 4));
        m_dipView->setFrame(QRectF(0, 0, W, layout.rowHeight));
        break;
    case Kind::Comment:
        showComment(entry, 0, kCommentInset, layout.textHeight);
        if (layout.viewAll) {
            m_checkMoreBtn->setHidden(false);
            m_checkMoreBtn->setFrame(QRectF(78, layout.textHeight + 30, W - 93, 13));
            m_checkMoreBtn->setTitle(QStringLiteral("查看全部%1个评论").arg(entry.ucMore));
        }
        m_dipView->setFrame(QRectF(0, 0, W, layout.rowHeight));
        break;
    case Kind::Like:
        showLike(entry, 0);
        if (layout.viewAll) {
            m_checkMoreBtn->setHidden(false);
            m_checkMoreBtn->setFrame(QRectF(78, 42, W - 93, 13));
            m_checkMoreBtn->setTitle(QStringLiteral("查看全部%1个赞").arg(entry.ucMore));
        }
        m_dipView->setFrame(QRectF(0, 0, W, layout.rowHeight));
        break;
    case Kind::None:
        break;
    }
}

void UserCenterTableViewCell::showTouched(bool touched)
{
    m_backImageView->setBackgroundColor(touched ? kTouched : QColor(Qt::transparent));
    zanLabel()->setBackgroundColor(touched ? kTouched : likeFill());
    picImage()->setImage(bubble(touched));
}

void UserCenterTableViewCell::setHighlighted(bool highlighted, bool animated)
{
    ui::TableViewCell::setHighlighted(highlighted, animated);
    showTouched(highlighted);
}

void UserCenterTableViewCell::setSelected(bool selected, bool animated)
{
    ui::TableViewCell::setSelected(selected, animated);
    // Selection alone never shows the touched look; only highlighting does, and deselecting clears
    // it.
    if (!selected)
        showTouched(false);
}
