#pragma once

#include "community/common/CommunityCellKit.h"

#include "platform/runtime/WeakSlot.h"
#include "platform/tables/IndexPath.h"
#include "platform/tables/TableViewCell.h"

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>

#include <array>

class commentModel;

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

// Told of every tap on a comment row of the post detail. The index paths name the comment by
// its row; see each operation for the section.
class DetailCommentTabelViewCellDelegate : public platform::WeakAnchor {
public:
    virtual ~DetailCommentTabelViewCellDelegate() = default;
    // Row: the comment's row; section: the table section.
    virtual void DetailCommentTabelViewCellZanButtonClick(const ui::IndexPath &indexPath, ui::Button *button) = 0;
    virtual void DetailCommentTabelViewCellCommentBtnClick(const ui::IndexPath &indexPath) = 0;
    // The author (section: the table section, isReplyUser false) or the author of inline reply k
    // (section k, isReplyUser true).
    virtual void DetailCommentTabelViewCellUserNameBtnClick(const ui::IndexPath &indexPath, ui::Button *button,
                                                            bool isReplyUser) = 0;
    virtual void DetailCommentTabelViewCellCheckMoreReplyBtnClick(const ui::IndexPath &indexPath) = 0;
    // The comment's text: row is the table section and section the comment's row.
    virtual void DetailCommentTabelViewCellReportBtnClick(const ui::IndexPath &indexPath) = 0;
};

// The header both comment cells share: avatar, name (at most 160 wide), time against the right
// margin and the place between.
struct CommentHeaderLayout : community::cells::AuthorLineLayout {
    static CommentHeaderLayout forComment(const commentModel &comment, double width);
};

// Where a comment row of the post detail puts its parts (bubble parts in the bubble's
// coordinates) and how high it is. The cell's fill and its row height both come from here.
struct DetailCommentCellLayout {
    // The text is cut at six lines' worth ((4 + 16) x 6 + 4), a reply at three ((4 + 14) x 3 + 4).
    static constexpr double kTextCap = 124;
    static constexpr double kReplyCap = 58;

    struct ReplyLine {
        int index { 0 };
        community::cells::NamedText text;
        QRectF label;
        int lines { 0 }; // 0: all
        QRectF nameButton;
    };

    CommentHeaderLayout header;
    QRectF userButton;
    QRectF bubble;
    QString text;
    QRectF textLabel;
    int textLines { 0 }; // 0: all
    QRectF commentButton;
    QRectF zanButton;
    QString commentTitle;
    QString zanTitle;
    bool zanSelected { false };
    QRectF reportButton;
    bool showsLineView { false };
    QRectF lineView;
    QList<ReplyLine> replies;
    bool showsMoreReplies { false };
    QRectF aboveLineView;
    QRectF checkMoreReply;
    QString moreRepliesTitle;
    double height { 0 };

    static DetailCommentCellLayout forComment(const commentModel &comment, double width, bool withHeader = true);
};

// A comment of the post detail: the author's header over a speech bubble holding the text (at
// most six lines), the like and reply buttons with their counts, up to three replies with their
// authors' names in colour, and "查看剩余%ld条回复" when there are more.
class DetailCommentTabelViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("DetailCommentTabelViewCell id");
    static constexpr int kReplyLineTag = 2900;
    static constexpr int kReplyButtonTag = 3900;

    DetailCommentTabelViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Subtitle,
                               const QString &reuseIdentifier = kReuseIdentifier);

    QString className() const override { return QStringLiteral("DetailCommentTabelViewCell"); }

    void loadDataForDetailCommentViewCellWithModel(const commentModel &comment, const ui::IndexPath &indexPath);
    void loadDataForDetailCommentViewCellWithModel(const commentModel &comment, const ui::IndexPath &indexPath,
                                                   double width);
    static double cellHeightForDetailCommentCellWithModel(const commentModel &comment);
    static double cellHeightForDetailCommentCellWithModel(const commentModel &comment, double width);

    DetailCommentTabelViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(DetailCommentTabelViewCellDelegate *delegate) { m_delegate = delegate; }

    ui::ImageView *cUserImageView() const { return m_cUserImageView; }
    ui::Label *cUserNameLabel() const { return m_cUserNameLabel; }
    ui::Label *cUserLocationLabel() const { return m_cUserLocationLabel; }
    ui::Label *cUserTimeLabel() const { return m_cUserTimeLabel; }
    ui::Label *cBriefLabel() const { return m_cBriefLabel; }
    ui::Button *cUserCommentButton() const { return m_cUserCommentButton; }
    ui::Button *cUserZanButton() const { return m_cUserZanButton; }
    ui::Button *reportButton() const { return m_reportButton; }
    ui::Button *cUserButton() const { return m_cUserButton; }
    ui::ImageView *bubble() const { return m_imageView; }
    ui::ImageView *lineView() const { return m_lineView; }
    ui::ImageView *aboveLineView() const { return m_aboveLineView; }
    ui::Button *replyButton(int index) const { return m_replyButtons.at(index); }
    // Reply line k (tag 2900 + k), found in the bubble.
    ui::Label *replyLine(int index) const;
    ui::Button *checkMoreReply() const { return m_checkMoreReply; }
    QString pictureAddress(const ui::View *view) const { return m_pictures.address(view); }

private:
    void buildViews();
    void buildCommentViews();
    void buildReplyViews();
    void wireTaps();
    ui::ImageView *addRule();

    platform::WeakSlot<DetailCommentTabelViewCellDelegate> m_delegate;
    community::cells::CellPictures m_pictures { this };
    ui::ImageView *m_cUserImageView { nullptr };
    ui::Label *m_cUserNameLabel { nullptr };
    ui::Label *m_cUserLocationLabel { nullptr };
    ui::Label *m_cUserTimeLabel { nullptr };
    ui::Label *m_cBriefLabel { nullptr };
    ui::Button *m_cUserCommentButton { nullptr };
    ui::Button *m_cUserZanButton { nullptr };
    ui::Button *m_reportButton { nullptr };
    ui::Button *m_cUserButton { nullptr };
    ui::ImageView *m_imageView { nullptr };
    ui::ImageView *m_lineView { nullptr };
    ui::ImageView *m_aboveLineView { nullptr };
    std::array<ui::Button *, 3> m_replyButtons {};
    ui::Button *m_checkMoreReply { nullptr };
};

namespace community::cells {
// The speech bubble behind a comment: "sqWord.png" stretched with the caps 20, 30, 2, 2.
ui::Image commentBubble();
// The comment header's views, added to `parent`.
struct CommentHeaderViews : AuthorLineLabels {
    ui::ImageView *avatar { nullptr };
};
CommentHeaderViews makeCommentHeader(ui::View *parent);
void fillCommentHeader(const CommentHeaderLayout &layout, const CommentHeaderViews &views, CellPictures &pictures);
} // namespace community::cells
