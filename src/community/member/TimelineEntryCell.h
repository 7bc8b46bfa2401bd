#pragma once

#include "community/common/CommunityCellKit.h"
#include "community/member/userCenterData.h"

#include "platform/tables/TableViewCell.h"

namespace ui {
class ImageView;
} // namespace ui

namespace community::cells {
// A day's date as the member lists and the timeline show it: "month-day", the month and its dash
// in 15 points, the day in 24, black.
NamedText dayDate(const QString &month, const QString &day);
// A like's line: the grey "  赞了", then a blank and the liked post's text (picture markers
// joined away) in black.
NamedText likeLine(const QString &postText);
} // namespace community::cells

// What the rows of a member's timeline (UserCenterTableViewCell) and of a member's entry lists
// (checkMoreTableViewCell) share: the date label and the views of one entry in their fonts and
// colours, and how each kind of entry is shown from a given top. A post shows its first picture
// with a one-line brief and the picture count, or its text cut to three lines; a comment its
// text in a speech bubble; a like the grey "  赞了" and the liked post's text. Geometry follows
// the screen's width.
class TimelineEntryCell : public ui::TableViewCell {
    Q_OBJECT
public:
    enum class Kind { None, PostWithPicture, Post, Comment, Like };

    ui::Label *timeLabel() const { return m_timeLabel; }
    ui::Label *textLabel() const { return m_textLabel; }
    ui::ImageView *imageView() const { return m_imageView; }
    ui::Label *brieafLabel() const { return m_brieafLabel; }
    ui::Label *imageTotalCount() const { return m_imageTotalCount; }
    ui::Label *zanLabel() const { return m_zanLabel; }
    ui::ImageView *picImage() const { return m_picImage; }
    ui::Label *commentLabel() const { return m_commentLabel; }

    // The speech bubble behind comments, plain or touched.
    static ui::Image bubble(bool touched);
    // The height of a post's text as shown: its lines at the width beside the date, at most three.
    static double postTextHeight(const QString &text);
    // The height of a comment's text in its bubble, `inset` from the bubble's left edge.
    static double commentTextHeight(const QString &text, double inset);

protected:
    TimelineEntryCell(ui::TableViewCellStyle style, const QString &reuseIdentifier);

    // Makes the date and the entry's views on `parent`, in this order, the bubble plain.
    void addEntryViews(ui::View *parent);
    // Hides the entry's views (not the date) and forgets the picture asked for.
    void hideEntryViews();
    void showPostWithPicture(const userCenterData &entry, double top);
    void showPost(const userCenterData &entry, double top, double textHeight);
    // The bubble at `top`; its text `inset` from the bubble's left edge and 10 from its right.
    void showComment(const userCenterData &entry, double top, double inset, double textHeight);
    void showLike(const userCenterData &entry, double top);
    // The faint fill behind a like's line.
    static QColor likeFill();

private:
    ui::Label *m_timeLabel { nullptr };
    ui::Label *m_textLabel { nullptr };
    ui::ImageView *m_imageView { nullptr };
    ui::Label *m_brieafLabel { nullptr };
    ui::Label *m_imageTotalCount { nullptr };
    ui::Label *m_zanLabel { nullptr };
    ui::ImageView *m_picImage { nullptr };
    ui::Label *m_commentLabel { nullptr };
    community::cells::CellPictures m_pictures { this };
};
