/*
 * Lays out and fills one entry of a member's posts, comments or likes list. layoutFor is the one
 * place that turns an entry and its list type into a kind, a text height and a row height.
 * heightForUserCenterCellWithModel returns only that height, and the fill switches on the same
 * kind, so the measured height and the drawn content always agree. The date column is filled
 * first; the entry views, shared through TimelineEntryCell, follow.
 */
#include "community/member/checkMoreTableViewCell.h"

#include "platform/controls/Label.h"

using namespace community::cells;

namespace {

// Every kind of entry starts 20 below the row's top; a comment's text 27 into its bubble.
constexpr double kEntryTop = 20;
constexpr double kCommentInset = 27;

} // namespace

// Row heights: a post with a picture is 80 and a like is 62. A text post is its text height + 30,
// so 40 gives 70. A comment is its text height + 50, so 40 gives 90. Any other type gives kind
// None and height 0.
checkMoreTableViewCell::Layout checkMoreTableViewCell::layoutFor(const userCenterData &entry, const QString &type)
{
    Layout layout;
    if (type == QLatin1String("seekhelp")) {
        if (!entry.ucImageStr.isEmpty()) {
            layout.kind = Kind::PostWithPicture;
            layout.rowHeight = 80;
        } else {
            layout.kind = Kind::Post;
            layout.textHeight = postTextHeight(entry.ucTextStr);
            layout.rowHeight = layout.textHeight + 30;
        }
    } else if (type == QLatin1String("comment")) {
        layout.kind = Kind::Comment;
        // The comment's text is measured with the same 27-point inset that showComment later draws
        // it with; otherwise the height would not fit the text.
        layout.textHeight = commentTextHeight(entry.ucTextStr, kCommentInset);
        layout.rowHeight = layout.textHeight + 50;
    } else if (type == QLatin1String("joint")) {
        layout.kind = Kind::Like;
        layout.rowHeight = 62;
    }
    return layout;
}

double checkMoreTableViewCell::heightForUserCenterCellWithModel(const userCenterData &entry, const QString &type)
{
    return layoutFor(entry, type).rowHeight;
}

checkMoreTableViewCell::checkMoreTableViewCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : TimelineEntryCell(style, reuseIdentifier)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    addEntryViews(contentView());
}

void checkMoreTableViewCell::loadUserCenterCellDataWithModel(const userCenterData &entry, const QString &month,
                                                             const QString &day, const QString &type)
{
    // The entry views are hidden first so that a reused cell shows only the kind chosen below.
    hideEntryViews();

    timeLabel()->setHidden(false);
    timeLabel()->setFrame(QRectF(13, 20, 52, 25));
    // The month and day passed in win over the entry's own. If neither pair is complete, the date
    // is cleared so a reused cell shows no stale date.
    if (!month.isEmpty() && !day.isEmpty()) {
        const NamedText date = dayDate(month, day);
        timeLabel()->setAttributedText(date.text, date.runs);
    } else if (!entry.ucMonthStr.isEmpty() && !entry.ucDayStr.isEmpty()) {
        const NamedText date = dayDate(entry.ucMonthStr, entry.ucDayStr);
        timeLabel()->setAttributedText(date.text, date.runs);
    } else {
        timeLabel()->setText(QString());
    }

    const Layout layout = layoutFor(entry, type);
    switch (layout.kind) {
    case Kind::PostWithPicture:
        showPostWithPicture(entry, kEntryTop);
        break;
    case Kind::Post:
        showPost(entry, kEntryTop, layout.textHeight);
        break;
    case Kind::Comment:
        showComment(entry, kEntryTop, kCommentInset, layout.textHeight);
        break;
    case Kind::Like:
        showLike(entry, kEntryTop);
        break;
    // An unknown type leaves only the date column visible.
    case Kind::None:
        break;
    }
}
