#pragma once

#include "community/common/CommunityCellKit.h"
#include "community/feed/helpData.h"

#include "platform/runtime/WeakSlot.h"
#include "platform/tables/IndexPath.h"
#include "platform/tables/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

// Told whose avatar or name was tapped (section 0, the row).
class aboutMeTableViewCellDelegate : public platform::WeakAnchor {
public:
    virtual ~aboutMeTableViewCellDelegate() = default;
    virtual void aboutMeCellGotoUserCenter(const ui::IndexPath &indexPath) = 0;
};

// One related-to-me entry, 70 points high: the member's avatar, name and time, what they did (a
// like's icon, or the comment or reply text) and, at the right, the post's first picture or its
// text in a grey square. Geometry follows the screen's width.
class aboutMeTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("aboutmeCell");
    static constexpr double kRowHeight = 70;

    aboutMeTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Subtitle,
                         const QString &reuseIdentifier = kReuseIdentifier);

    QString className() const override { return QStringLiteral("aboutMeTableViewCell"); }

    void loadDataWithModel(const helpData &entry, const ui::IndexPath &indexPath);
    // The action of the avatar's and the name's buttons.
    void goUserCenter(ui::Button *button);

    aboutMeTableViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(aboutMeTableViewCellDelegate *delegate) { m_delegate = delegate; }

    ui::ImageView *userImgView() const { return m_userImgView; }
    ui::Button *ImgBtn() const { return m_imgBtn; }
    ui::Label *nameLabel() const { return m_nameLabel; }
    ui::Button *nameBtn() const { return m_nameBtn; }
    ui::Label *breifLabel() const { return m_breifLabel; }
    ui::ImageView *zanView() const { return m_zanView; }
    ui::Label *timeLabel() const { return m_timeLabel; }
    ui::ImageView *textImgView() const { return m_textImgView; }
    ui::Label *contentLabel() const { return m_contentLabel; }

private:
    ui::ImageView *m_userImgView { nullptr };
    ui::Button *m_imgBtn { nullptr };
    ui::Label *m_nameLabel { nullptr };
    ui::Button *m_nameBtn { nullptr };
    ui::Label *m_breifLabel { nullptr };
    ui::ImageView *m_zanView { nullptr };
    ui::Label *m_timeLabel { nullptr };
    ui::ImageView *m_textImgView { nullptr };
    ui::Label *m_contentLabel { nullptr };
    ui::View *m_lineImg { nullptr };
    platform::WeakSlot<aboutMeTableViewCellDelegate> m_delegate;
    community::cells::CellPictures m_pictures { this };
};
