#pragma once

#include "community/member/TimelineEntryCell.h"
#include "community/member/userCenterDataModel.h"

#include "platform/runtime/WeakSlot.h"
#include "platform/tables/IndexPath.h"

#include <QtCore/QString>

namespace ui {
class Button;
class ImageView;
class View;
} // namespace ui

// Told which row's view-all button was pressed.
class UserCenterTableViewCellDelegate : public platform::WeakAnchor {
public:
    virtual ~UserCenterTableViewCellDelegate() = default;
    virtual void UserCenterTableViewCellButtonClick(const ui::IndexPath &indexPath) = 0;
};

// One row of a day of a member's timeline: the day's posts, then its comments, then its likes,
// on a white panel that greys while touched. Row 0 carries the day's date; the second comment
// and the second like of a day with more than two of their kind carry a view-all button.
class UserCenterTableViewCell : public TimelineEntryCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("listCell");

    // What a row shows, worked out once for its fill and its height.
    struct Layout {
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

    ui::Button *checkMoreBtn() const { return m_checkMoreBtn; }
    ui::View *dipView() const { return m_dipView; }
    ui::ImageView *backImageView() const { return m_backImageView; }

private:
    void showTouched(bool touched);

    ui::View *m_dipView { nullptr };
    ui::ImageView *m_backImageView { nullptr };
    ui::Button *m_checkMoreBtn { nullptr };
    platform::WeakSlot<UserCenterTableViewCellDelegate> m_delegate;
};
