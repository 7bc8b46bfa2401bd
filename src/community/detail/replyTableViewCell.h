#pragma once

#include "community/common/CommunityCellKit.h"
#include "community/detail/DetailCommentTabelViewCell.h"

#include "platform/tables/TableViewCell.h"

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>

class commentModel;

namespace ui {
class ImageView;
class Label;
} // namespace ui

// Where the more-replies row puts its parts (bubble parts in the bubble's coordinates): the
// comment's whole text, a rule, then every reply 8 points below the one before.
struct ReplyCellLayout {
    struct ReplyLine {
        community::cells::NamedText text;
        QRectF label;
    };

    CommentHeaderLayout header;
    QRectF bubble;
    QString text;
    QRectF commentLabel;
    QRectF line;
    QList<ReplyLine> replies;
    double height { 0 };

    static ReplyCellLayout forComment(const commentModel &comment, double width, bool withHeader = true);
};

// The one row of the more-replies screen: the comment's header over a speech bubble with its
// whole text and every reply. Nothing in it is tappable.
class replyTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("modeCellId");

    replyTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Subtitle,
                       const QString &reuseIdentifier = kReuseIdentifier);

    QString className() const override { return QStringLiteral("replyTableViewCell"); }

    void loadReplyCellDataWithModel(const commentModel &comment);
    void loadReplyCellDataWithModel(const commentModel &comment, double width);
    static double heightForReplyCellWithModel(const commentModel &comment);
    static double heightForReplyCellWithModel(const commentModel &comment, double width);

    // The avatar, in the place of the standard image view.
    ui::ImageView *imageView() const { return m_header.avatar; }
    ui::Label *nameLabel() const { return m_header.name; }
    ui::Label *locationLabel() const { return m_header.location; }
    ui::Label *timeLabel() const { return m_header.time; }
    ui::Label *commentLabel() const { return m_commentLabel; }
    ui::ImageView *dipImageView() const { return m_dipImageView; }
    ui::ImageView *line() const { return m_line; }
    QList<ui::Label *> replyLabels() const { return m_replyLabels; }

private:
    community::cells::CellPictures m_pictures { this };
    community::cells::CommentHeaderViews m_header;
    ui::ImageView *m_dipImageView { nullptr };
    ui::Label *m_commentLabel { nullptr };
    ui::ImageView *m_line { nullptr };
    QList<ui::Label *> m_replyLabels;
};
