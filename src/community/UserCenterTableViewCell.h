#pragma once

#include "community/CommunityCellKit.h"
#include "community/userCenterDataModel.h"

#include "platform/IndexPath.h"
#include "platform/TableViewCell.h"
#include "platform/WeakSlot.h"

#include <QtCore/QString>

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

namespace community::cells {
// A day's date as the member lists and the timeline show it: "month-day", the month and its dash
// in 15 points, the day in 24, black.
NamedText dayDate(const QString &month, const QString &day);
// A like's line: the grey "  赞了", then a blank and the liked post's text (picture markers
// joined away) in black.
NamedText likeLine(const QString &postText);
} // namespace community::cells

// Told which row's view-all button was pressed.
class UserCenterTableViewCellDelegate : public platform::WeakAnchor {
public:
    virtual ~UserCenterTableViewCellDelegate() = default;
    virtual void UserCenterTableViewCellButtonClick(const ui::IndexPath &indexPath) = 0;
};

// One row of a day of a member's timeline: the day's posts, then its comments, then its likes.
// A post shows its first picture with a one-line brief and the picture count, or its text cut
// to three lines; a comment its text in a speech bubble; a like the grey "  赞了" and the liked
// post's text. Row 0 carries the day's date; the second comment and the second like of a day
// with more than two of their kind carry a view-all button. Geometry follows the screen's width.
class UserCenterTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("listCell");

    // What a row shows, worked out once for its fill and its height.
    struct Layout {
        enum class Kind { None, PostWithPicture, Post, Comment, Like };
        Kind kind { Kind::None };
        const userCenterData *entry { nullptr };
        // The height of the post or comment text as shown.
        double textHeight { 0 };
        bool viewAll { false };
        double rowHeight { 0 };
    };
    static Layout layoutFor(const userCenterDataModel &day, const ui::IndexPath &indexPath);

    UserCenterTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Subtitle,
                            const QString &reuseIdentifier = kReuseIdentifier);

    QString className() const override { return QStringLiteral("UserCenterTableViewCell"); }

    void loadUserCenterCellDataWithModel(const userCenterDataModel &day, const ui::IndexPath &indexPath);
    static double heightForUserCenterCellWithModel(const userCenterDataModel &day, const ui::IndexPath &indexPath);

    void setHighlighted(bool highlighted, bool animated) override;
    void setSelected(bool selected, bool animated) override;

    UserCenterTableViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(UserCenterTableViewCellDelegate *delegate) { m_delegate = delegate; }

    ui::Label *timeLabel() const { return m_timeLabel; }
    ui::Label *textLabel() const { return m_textLabel; }
    ui::ImageView *imageView() const { return m_imageView; }
    ui::Label *brieafLabel() const { return m_brieafLabel; }
    ui::Label *imageTotalCount() const { return m_imageTotalCount; }
    ui::Label *zanLabel() const { return m_zanLabel; }
    ui::Button *checkMoreBtn() const { return m_checkMoreBtn; }
    ui::Label *commentLabel() const { return m_commentLabel; }
    ui::ImageView *picImage() const { return m_picImage; }
    ui::View *dipView() const { return m_dipView; }
    ui::ImageView *backImageView() const { return m_backImageView; }

    // The speech bubble behind comments, plain or touched.
    static ui::Image bubble(bool touched);

private:
    void showTouched(bool touched);

    ui::View *m_dipView { nullptr };
    ui::ImageView *m_backImageView { nullptr };
    ui::Label *m_timeLabel { nullptr };
    ui::Label *m_textLabel { nullptr };
    ui::ImageView *m_imageView { nullptr };
    ui::Label *m_brieafLabel { nullptr };
    ui::Label *m_imageTotalCount { nullptr };
    ui::Label *m_zanLabel { nullptr };
    ui::ImageView *m_picImage { nullptr };
    ui::Label *m_commentLabel { nullptr };
    ui::Button *m_checkMoreBtn { nullptr };
    platform::WeakSlot<UserCenterTableViewCellDelegate> m_delegate;
    community::cells::CellPictures m_pictures { this };
};
