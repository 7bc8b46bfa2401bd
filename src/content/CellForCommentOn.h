#pragma once

#include "platform/tables/TableViewCell.h"

#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtCore/QString>

class CommentPerson;

namespace ui {
class ImageView;
class Label;
} // namespace ui

// Where the parts of a comment row go at a screen width, and how high the row is. Filling a
// row and measuring it both use this, so the two never disagree.
struct CommentRowLayout {
    QRectF headImg;
    QRectF nameLab;
    QRectF timeLab;
    QRectF contentLab;
    double height { 0 };

    static CommentRowLayout forComment(const CommentPerson &comment, double screenWidth);
    // The comment text's height in the row's font at the row's text width.
    static double contentHeight(const QString &content, double screenWidth);
};

// A row of the comment list: avatar, author, relative time and the whole comment text, the row
// growing with the text.
class CellForCommentOn : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("CellForCommentOn");
    static inline const QString kPlaceholderImage = QStringLiteral("rcMember");

    CellForCommentOn(ui::TableViewCellStyle style, const QString &reuseIdentifier);

    QString className() const override { return QStringLiteral("CellForCommentOn"); }

    // Fills the row; nullptr is ignored.
    void loadCommentOnData(const CommentPerson *comment);
    // The row height for a comment at the screen's width; 0 for nullptr.
    static double heightWithModel(const CommentPerson *comment);
    static double heightWithModel(const CommentPerson *comment, double screenWidth);

    ui::ImageView *headImg() const { return m_headImg; }
    ui::Label *nameLab() const { return m_nameLab; }
    ui::Label *timeLab() const { return m_timeLab; }
    ui::Label *contentLab() const { return m_contentLab; }
    // The avatar address last asked for.
    QString avatarAddress() const { return m_avatarAddress; }

private:
    ui::ImageView *m_headImg { nullptr };
    ui::Label *m_nameLab { nullptr };
    ui::Label *m_timeLab { nullptr };
    ui::Label *m_contentLab { nullptr };
    QString m_avatarAddress;
};
