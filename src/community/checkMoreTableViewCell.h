#pragma once

#include "community/CommunityCellKit.h"
#include "community/userCenterData.h"

#include "platform/TableViewCell.h"

#include <QtCore/QString>

namespace ui {
class ImageView;
class Label;
} // namespace ui

// One entry of a member's posts, comments or likes: a date column ("month-day", blank when the
// list leaves it out), then a post (its first picture with a one-line brief and the picture
// count, or its text cut to three lines), a comment in a speech bubble, or a like's grey
// "  赞了" and the liked post's text. Geometry follows the screen's width.
class checkMoreTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    // What a row shows, worked out once for its fill and its height.
    struct Layout {
        enum class Kind { None, PostWithPicture, Post, Comment, Like };
        Kind kind { Kind::None };
        double textHeight { 0 };
        double rowHeight { 0 };
    };
    static Layout layoutFor(const userCenterData &entry, const QString &type);

    checkMoreTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Subtitle,
                           const QString &reuseIdentifier = QString());

    QString className() const override { return QStringLiteral("checkMoreTableViewCell"); }

    // `type`: "seekhelp", "comment" or "joint". The date is the given month and day when both
    // are set, else the entry's own when both are set, else blank.
    void loadUserCenterCellDataWithModel(const userCenterData &entry, const QString &month, const QString &day,
                                         const QString &type);
    static double heightForUserCenterCellWithModel(const userCenterData &entry, const QString &type);

    ui::Label *timeLabel() const { return m_timeLabel; }
    ui::Label *textLabel() const { return m_textLabel; }
    ui::ImageView *imageView() const { return m_imageView; }
    ui::Label *brieafLabel() const { return m_brieafLabel; }
    ui::Label *imageTotalCount() const { return m_imageTotalCount; }
    ui::Label *zanLabel() const { return m_zanLabel; }
    ui::ImageView *picImage() const { return m_picImage; }
    ui::Label *commentLabel() const { return m_commentLabel; }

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
