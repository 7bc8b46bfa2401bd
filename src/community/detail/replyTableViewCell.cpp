/*
 * Lays out and fills the one row of the more-replies screen. ReplyCellLayout::forComment computes
 * every frame from a comment and a width without touching views. The cell builds its fixed views
 * once in the constructor and applies that layout on each load, making one label per reply. The
 * height query runs the same layout without the header, so height and frames agree for the same
 * width.
 */
#include "community/detail/replyTableViewCell.h"

#include "community/detail/commentModel.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/text/Font.h"

using namespace community::cells;

namespace {

const ui::TextBlock::Style &commentStyle()
{
    // Built once on first use and shared by every cell, so measuring and drawing use the same
    // style.
    static const ui::TextBlock::Style s_style = textStyle(ui::Font::systemFont(18), 0, 4);
    return s_style;
}

ui::TextBlock::Style replyStyle(const NamedText &text)
{
    static const ui::TextBlock::Style s_style = textStyle(ui::Font::systemFont(16), 0, 4);
    // Copies the shared base so each reply's runs go on its own copy.
    ui::TextBlock::Style style = s_style;
    style.runs = text.runs;
    return style;
}

ui::Label *makeLabel(const ui::TextBlock::Style &style)
{
    // The label has no parent yet; the caller adds it to the bubble.
    auto *label = new ui::Label();
    applyStyle(label, style);
    label->setTextColor(colour::kBodyText);
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setBackgroundColor(Qt::transparent);
    return label;
}

} // namespace

ReplyCellLayout ReplyCellLayout::forComment(const commentModel &comment, double W, bool withHeader)
{
    ReplyCellLayout layout;
    if (withHeader)
        layout.header = CommentHeaderLayout::forComment(comment, W);
    layout.text = comment.mdlContent;
    // Inner frames start 27 points in, and their size comes from measure at width W - 84. For W =
    // 375 and a comment 22 high, the label spans y 15 to 37 and the rule sits at y 48, 1 high and
    // 314 wide.
    layout.commentLabel = QRectF(QPointF(27, 15), measure(layout.text, commentStyle(), W - 84));
    layout.line = QRectF(14, layout.commentLabel.bottom() + 11, W - 61, 1);
    // Without replies the bubble ends below the rule as it would below a last reply.
    double bottom = layout.line.bottom();
    for (const replyCommentModel &reply : comment.mdlReplyDataArray) {
        ReplyLine line;
        line.text = namedText(reply.rcMemberName, reply.rcContent);
        // The first reply starts 11 below the rule's top, and later ones 8 below the reply before.
        // With replies 20 high: y 59 to 79, then 87 to 107.
        const double top = layout.replies.isEmpty() ? layout.line.top() + 11 : bottom + 8;
        line.label = QRectF(QPointF(27, top), measure(line.text.text, replyStyle(line.text), W - 84));
        bottom = line.label.bottom();
        layout.replies.append(line);
    }
    // The bubble sits at a fixed y of 45 and ends 8 below its last part; the row adds 8 more. In
    // the example the bubble is 115 high and the row 168; without replies they are 57 and 110.
    layout.bubble = QRectF(37, 45, W - 47, bottom + 8);
    layout.height = layout.bubble.bottom() + 8;
    return layout;
}

replyTableViewCell::replyTableViewCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    m_header = makeCommentHeader(contentView());
    // A provisional frame; each load sets the real one from the layout.
    m_dipImageView = new ui::ImageView(QRectF(37, 45, screenWidth() - 47, 50));
    contentView()->addSubview(m_dipImageView);
    m_commentLabel = makeLabel(commentStyle());
    m_dipImageView->addSubview(m_commentLabel);
    m_line = new ui::ImageView();
    m_line->setBackgroundColor(colour::kReplyRule);
    m_dipImageView->addSubview(m_line);
}

void replyTableViewCell::loadReplyCellDataWithModel(const commentModel &comment)
{
    loadReplyCellDataWithModel(comment, screenWidth());
}

void replyTableViewCell::loadReplyCellDataWithModel(const commentModel &comment, double width)
{
    const ReplyCellLayout layout = ReplyCellLayout::forComment(comment, width);
    fillCommentHeader(layout.header, m_header, m_pictures);
    m_commentLabel->setText(layout.text);
    m_commentLabel->setFrame(layout.commentLabel);
    m_line->setFrame(layout.line);

    // Labels from the previous load are detached and deleted later, so a reused cell never shows
    // another comment's replies.
    for (ui::Label *label : std::as_const(m_replyLabels)) {
        label->removeFromSuperview();
        label->deleteLater();
    }
    m_replyLabels.clear();
    for (const ReplyCellLayout::ReplyLine &reply : layout.replies) {
        ui::Label *label = makeLabel(replyStyle(reply.text));
        label->setAttributedText(reply.text.text, reply.text.runs);
        label->setFrame(reply.label);
        m_dipImageView->addSubview(label);
        m_replyLabels.append(label);
    }
    m_dipImageView->setFrame(layout.bubble);
    m_dipImageView->setImage(commentBubble());
}

double replyTableViewCell::heightForReplyCellWithModel(const commentModel &comment)
{
    return heightForReplyCellWithModel(comment, screenWidth());
}

double replyTableViewCell::heightForReplyCellWithModel(const commentModel &comment, double width)
{
    // The header is skipped because the height depends only on the bubble, whose top is fixed.
    return ReplyCellLayout::forComment(comment, width, false).height;
}
