/*
 * Lays out and fills one comment row of the post detail. DetailCommentCellLayout::forComment turns
 * a commentModel and a width into every frame, string and flag. The cell builds its views once and
 * copies a layout onto them on each fill, and the static height function reads the height of that
 * same layout. Each fill first hides the optional reply views, then shows only those the layout
 * asks for. Buttons carry the row and section in their tags, and the tap handlers decode them into
 * index paths for the delegate.
 */
#include "community/detail/DetailCommentTabelViewCell.h"

#include "community/detail/commentModel.h"
#include "core/config/UIImageExtend.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Json.h"
#include "platform/text/Font.h"

#include <algorithm>

using namespace community::cells;

namespace {

// At most three replies appear inline; this bounds the reply loop in the layout, the reply views
// built and the three-slot m_replyButtons array.
constexpr int kMaxReplies = 3;
// Long names are cut to this width, so the place label always starts at a predictable x.
constexpr double kNameMaxWidth = 160;

// Built on the first call and shared by the layout's measuring and the cell's label, so measured
// and drawn text use the same font and spacing.
const ui::TextBlock::Style &commentStyle()
{
    static const ui::TextBlock::Style s_style = textStyle(ui::Font::systemFont(16), 0, 4);
    return s_style;
}

// Copies the shared 14-point base and adds this reply's text runs, so measuring sees the same
// styled text the label will draw.
ui::TextBlock::Style replyStyle(const NamedText &text)
{
    static const ui::TextBlock::Style s_style = textStyle(ui::Font::systemFont(14), 0, 4);
    ui::TextBlock::Style style = s_style;
    style.runs = text.runs;
    return style;
}

ui::Image clearImage()
{
    return ui::Image(UIImageExtend::createImageWithColor(Qt::transparent));
}

// A button with transparent backgrounds in both the normal and the highlighted state, used as an
// invisible tap area laid over other views.
ui::Button *clearButton(ui::View *parent)
{
    auto *button = new ui::Button();
    button->setBackgroundImage(clearImage());
    button->setBackgroundImage(clearImage(), ui::ControlStateHighlighted);
    parent->addSubview(button);
    return button;
}

} // namespace

// Example with W = 375, a name 200 wide and a time 40 wide: the name is cut to 160 (x 53 to 213),
// the time sits at x 325, and the place starts at 228 with width (375 − 20 − 40) − 228 = 87; the
// width is clamped to 0 when name and time leave no room.
CommentHeaderLayout CommentHeaderLayout::forComment(const commentModel &comment, double W)
{
    CommentHeaderLayout layout;
    layout.avatar = QRectF(10, 5, 35, 35);
    layout.avatarAddress = pictureAddress(comment.mdlMemberAvatar, layout.avatar.size());
    layout.name = comment.mdlMemberName;
    const QSizeF name = lineSize(layout.name, ui::Font::systemFont(15));
    layout.nameLabel = QRectF(53, 12, std::min(name.width(), kNameMaxWidth), name.height());
    layout.time = comment.mdlCreateTime;
    const QSizeF time = lineSize(layout.time, ui::Font::systemFont(10));
    layout.timeLabel = QRectF(W - 10 - time.width(), 16, time.width(), time.height());
    layout.location = comment.mdlLocation;
    const double x = layout.nameLabel.right() + 15;
    layout.locationLabel = QRectF(x, 16, std::max(0.0, (W - 20 - time.width()) - x), 10);
    return layout;
}

// Example with W = 375, no replies and text measuring 200: the text is capped to 124 at (27, 10,
// 291, 124), the buttons sit at y 144, buttonsBottom is 166, the bubble is 177 high at y 45, and
// the row height is 45 + 177 + 15 = 237.
DetailCommentCellLayout DetailCommentCellLayout::forComment(const commentModel &comment, double W, bool withHeader)
{
    DetailCommentCellLayout layout;
    if (withHeader) {
        layout.header = CommentHeaderLayout::forComment(comment, W);
        // Spans the avatar, the 8-point gap and the name, so a tap on either reaches the author
        // handler.
        layout.userButton = QRectF(10, 5, 35 + 8 + layout.header.nameLabel.width(), 35);
    }

    layout.text = comment.mdlContent;
    const double measured = measure(layout.text, commentStyle(), W - 84).height();
    const double textHeight = std::min(measured, kTextCap);
    // Line cutting happens only with the header, which the height path skips; the visible height
    // is already capped either way, so the row height does not change.
    if (withHeader && measured > kTextCap)
        layout.textLines = linesWithin(layout.text, commentStyle(), W - 84, kTextCap);
    layout.textLabel = QRectF(27, 10, W - 84, textHeight);
    // Both count buttons hang from the right margin, 50 apart, 10 below the text.
    layout.commentButton = QRectF(W - 102, layout.textLabel.bottom() + 10, 45, 22);
    layout.zanButton = QRectF(W - 152, layout.commentButton.top(), 45, 22);
    layout.commentTitle = comment.mdlCommentNum;
    layout.zanTitle = comment.mdlJointNum;
    layout.zanSelected = platform::json::boolValue(comment.mdlIsJoint);
    // 10 above the text, plus 10 of gap, plus the 22-high buttons.
    const double buttonsBottom = textHeight + 42;
    // Covers the text and the button strip; it is added after the text, so it catches taps on the
    // text.
    layout.reportButton = QRectF(16, 0, W - 64, buttonsBottom + 14);
    // With no replies the bubble ends 11 below the buttons.
    double bubbleHeight = buttonsBottom + 11;

    const QList<replyCommentModel> &replies = comment.mdlReplyDataArray;
    if (!replies.isEmpty()) {
        layout.showsLineView = true;
        layout.lineView = QRectF(16, buttonsBottom + 15, W - 64, 0.5);
        // Only the first three replies get lines; with fewer, only that many are made.
        for (int k = 0; k < std::min<int>(kMaxReplies, replies.size()); ++k) {
            const replyCommentModel &reply = replies.at(k);
            ReplyLine line;
            line.index = k;
            line.text = namedText(reply.rcMemberName, reply.rcContent);
            // The first reply sits 15 below the rule, each later one 12 below the reply above it.
            const double top = layout.replies.isEmpty() ? layout.lineView.bottom() + 15
                                                        : layout.replies.last().label.bottom() + 12;
            const ui::TextBlock::Style style = replyStyle(line.text);
            const double fitted = measure(line.text.text, style, W - 84).height();
            line.label = QRectF(27, top, W - 84, std::min(fitted, kReplyCap));
            if (withHeader && fitted > kReplyCap)
                line.lines = linesWithin(line.text.text, style, W - 84, kReplyCap);
            // Without the header the name width is 0, which changes no height.
            const double nameWidth = withHeader ? float(lineWidth(reply.rcMemberName, ui::Font::systemFont(12))) : 0;
            line.nameButton = QRectF(27, top, nameWidth, 14);
            layout.replies.append(line);
            bubbleHeight = line.label.bottom() + 11;
        }
    }
    // For example, 5 replies show three lines and a row whose title carries 5 − 3 = 2.
    if (replies.size() > kMaxReplies) {
        layout.showsMoreReplies = true;
        layout.aboveLineView = QRectF(16, layout.replies.last().label.bottom() + 12, W - 64, 0.5);
        layout.checkMoreReply = QRectF(16, layout.aboveLineView.bottom(), W - 64, 31);
        layout.moreRepliesTitle = QStringLiteral("查看剩余%1条回复").arg(replies.size() - kMaxReplies);
        // The more-replies row closes the bubble with no bottom padding.
        bubbleHeight = layout.checkMoreReply.bottom();
    }

    // The bubble starts at y 45, below the header area, and the row keeps 15 below it.
    layout.bubble = QRectF(37, 45, W - 47, bubbleHeight);
    layout.height = layout.bubble.bottom() + 15;
    return layout;
}

namespace community::cells {

ui::Image commentBubble()
{
    // The stretch caps keep the bubble's pointed corner and edges unscaled while it grows to any
    // height.
    return packaged(QStringLiteral("sqWord.png")).resizableImage(ui::EdgeInsets(20, 30, 2, 2));
}

CommentHeaderViews makeCommentHeader(ui::View *parent)
{
    CommentHeaderViews views;
    views.avatar = new ui::ImageView(QRectF(10, 5, 35, 35));
    // A radius of 17 on a 35-point square, with clipping, shows the avatar as a circle.
    views.avatar->setCornerRadius(17);
    views.avatar->setClipsToBounds(true);
    parent->addSubview(views.avatar);
    views.name = addLabel(parent, 15, colour::kNameText);
    views.time = addLabel(parent, 10, colour::kMinorText);
    views.location = addLabel(parent, 10, colour::kMinorText);
    return views;
}

void fillCommentHeader(const CommentHeaderLayout &layout, const CommentHeaderViews &views, CellPictures &pictures)
{
    ui::ImageView *avatar = views.avatar;
    avatar->setFrame(layout.avatar);
    // The packaged placeholder shows until the requested picture arrives and the callback replaces
    // it.
    avatar->setImage(packaged(QStringLiteral("sqHead.png")));
    pictures.request(avatar, layout.avatarAddress, [avatar](const QImage &image, bool) { avatar->setImage(ui::Image(image)); });
    fillAuthorLine(layout, views);
}

} // namespace community::cells

DetailCommentTabelViewCell::DetailCommentTabelViewCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    // No selection highlight, since the row's taps go to its own buttons.
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Mostly text: kept as a picture while it scrolls unchanged.
    setShouldRasterize(true);
    buildViews();
}

// The views are made once, bottom to top in the order they overlap, and placed by each fill.
void DetailCommentTabelViewCell::buildViews()
{
    const CommentHeaderViews header = makeCommentHeader(contentView());
    m_cUserImageView = header.avatar;
    m_cUserNameLabel = header.name;
    m_cUserTimeLabel = header.time;
    m_cUserLocationLabel = header.location;
    // Added after the header views, so it lies above the avatar and name and takes their taps.
    m_cUserButton = clearButton(contentView());

    buildCommentViews();
    buildReplyViews();
    wireTaps();
}

// The comment's panel: its text, the report button over it, and the comment and like buttons.
void DetailCommentTabelViewCell::buildCommentViews()
{
    // Width from the screen, height 0 until a fill sets the bubble frame; interaction is enabled
    // so the buttons inside it receive taps.
    m_imageView = new ui::ImageView(QRectF(37, 45, screenWidth() - 47, 0));
    m_imageView->setUserInteractionEnabled(true);
    contentView()->addSubview(m_imageView);

    m_cBriefLabel = new ui::Label();
    applyStyle(m_cBriefLabel, commentStyle());
    m_cBriefLabel->setTextColor(colour::kBodyText);
    m_cBriefLabel->setTextAlignment(ui::TextAlignment::Left);
    m_cBriefLabel->setBackgroundColor(Qt::transparent);
    m_imageView->addSubview(m_cBriefLabel);

    // Added after the text but before the count buttons, so it sits above the text and below those
    // buttons.
    m_reportButton = clearButton(m_imageView);

    // The second picture is used in `state`: highlighted for the comment button, selected for the
    // like button.
    auto countButton = [this](const QString &image, const QString &other, ui::ControlState state) {
        auto *button = new ui::Button(QRectF(0, 0, 45, 22));
        styleGreyButton(button, colour::kButtonFill, colour::kButtonPressed);
        button->setImage(packaged(image));
        button->setImage(packaged(other), state);
        pinIconAndCount(button);
        m_imageView->addSubview(button);
        return button;
    };
    m_cUserCommentButton = countButton(QStringLiteral("sqComment.png"), QStringLiteral("sqCommentSel.png"),
                                       ui::ControlStateHighlighted);
    m_cUserZanButton = countButton(QStringLiteral("sqPraise.png"), QStringLiteral("sqPraiseSel.png"),
                                   ui::ControlStateSelected);
}

ui::ImageView *DetailCommentTabelViewCell::addRule()
{
    auto *made = new ui::ImageView();
    made->setBackgroundColor(colour::kDetailRule);
    // Hidden until a fill finds a rule in the layout.
    made->setHidden(true);
    m_imageView->addSubview(made);
    return made;
}

// The rules around the first replies, each reply line with its name button, and the row for
// the rest of the replies.
void DetailCommentTabelViewCell::buildReplyViews()
{
    m_lineView = addRule();
    for (int k = 0; k < kMaxReplies; ++k) {
        auto *line = new ui::Label();
        // The tag is how replyLine finds this label again; only the buttons are kept in an array.
        line->setTag(kReplyLineTag + k);
        line->setFont(ui::Font::systemFont(14));
        line->setTextAlignment(ui::TextAlignment::Left);
        line->setBackgroundColor(Qt::transparent);
        line->setLineSpacing(4);
        line->setNumberOfLines(0);
        line->setLineBreakMode(ui::LineBreakMode::WordWrapping);
        line->setHidden(true);
        m_imageView->addSubview(line);
        ui::Button *button = clearButton(m_imageView);
        button->setTag(kReplyButtonTag + k);
        button->setHidden(true);
        m_replyButtons.at(k) = button;
    }
    m_aboveLineView = addRule();
    m_checkMoreReply = clearButton(m_imageView);
    m_checkMoreReply->setTitleColor(colour::kAccent);
    m_checkMoreReply->setFont(ui::Font::systemFont(12));
    m_checkMoreReply->setHidden(true);
}

// Each button tells the delegate with the row its tag names; a reply's name with the reply as
// the section.
void DetailCommentTabelViewCell::wireTaps()
{
    m_cUserZanButton->addAction(ui::ControlEvent::TouchUpInside, [this] {
        // Logs the decoded row and section before telling the delegate.
        const ui::IndexPath path = straightIndexPath(m_cUserZanButton->tag());
        platform::log(QStringLiteral("%1  %2").arg(path.row).arg(path.section));
        if (m_delegate)
            m_delegate->DetailCommentTabelViewCellZanButtonClick(path, m_cUserZanButton);
    });
    m_cUserCommentButton->addAction(ui::ControlEvent::TouchUpInside, [this] {
        if (m_delegate)
            m_delegate->DetailCommentTabelViewCellCommentBtnClick(straightIndexPath(m_cUserCommentButton->tag()));
    });
    m_cUserButton->addAction(ui::ControlEvent::TouchUpInside, [this] {
        if (m_delegate)
            m_delegate->DetailCommentTabelViewCellUserNameBtnClick(swappedIndexPath(m_cUserButton->tag()), m_cUserButton,
                                                                   false);
    });
    for (ui::Button *button : m_replyButtons) {
        button->addAction(ui::ControlEvent::TouchUpInside, [this, button] {
            if (m_delegate)
                m_delegate->DetailCommentTabelViewCellUserNameBtnClick(swappedIndexPath(button->tag()), button, true);
        });
    }
    m_checkMoreReply->addAction(ui::ControlEvent::TouchUpInside, [this] {
        if (m_delegate)
            m_delegate->DetailCommentTabelViewCellCheckMoreReplyBtnClick(straightIndexPath(m_checkMoreReply->tag()));
    });
    m_reportButton->addAction(ui::ControlEvent::TouchUpInside, [this] {
        // This button holds the straight tag but is read with the swapped decode, which gives the
        // exchanged row and section described for this operation.
        const ui::IndexPath path = swappedIndexPath(m_reportButton->tag());
        platform::log(QStringLiteral("%1  %2").arg(path.row).arg(path.section));
        if (m_delegate)
            m_delegate->DetailCommentTabelViewCellReportBtnClick(path);
    });
}

ui::Label *DetailCommentTabelViewCell::replyLine(int index) const
{
    // qobject_cast gives nullptr when the view with that tag is not a Label.
    return qobject_cast<ui::Label *>(m_imageView->viewWithTag(kReplyLineTag + index));
}

void DetailCommentTabelViewCell::loadDataForDetailCommentViewCellWithModel(const commentModel &comment,
                                                                           const ui::IndexPath &indexPath)
{
    // Fills at the screen's width.
    loadDataForDetailCommentViewCellWithModel(comment, indexPath, screenWidth());
}

void DetailCommentTabelViewCell::loadDataForDetailCommentViewCellWithModel(const commentModel &comment,
                                                                           const ui::IndexPath &indexPath,
                                                                           double width)
{
    // With the header, so names, lines cut at the caps and name buttons are all laid out.
    const DetailCommentCellLayout layout = DetailCommentCellLayout::forComment(comment, width);

    const int tag = straightTag(indexPath);
    m_cUserCommentButton->setTag(tag);
    m_cUserZanButton->setTag(tag);
    m_checkMoreReply->setTag(tag);
    m_reportButton->setTag(tag);
    m_cUserButton->setTag(indexPath.section + indexPath.row * 100000);
    for (int k = 0; k < kMaxReplies; ++k)
        m_replyButtons.at(k)->setTag(indexPath.row * 100000 + k);

    // Cells are reused, so views shown for an earlier comment must be hidden before this comment's
    // layout shows its own.
    for (int k = 0; k < kMaxReplies; ++k) {
        replyLine(k)->setHidden(true);
        m_replyButtons.at(k)->setHidden(true);
    }
    m_lineView->setHidden(true);
    m_aboveLineView->setHidden(true);
    m_checkMoreReply->setHidden(true);

    // Wraps the cell's own header views so the shared header fill can place them.
    CommentHeaderViews header;
    header.avatar = m_cUserImageView;
    header.name = m_cUserNameLabel;
    header.time = m_cUserTimeLabel;
    header.location = m_cUserLocationLabel;
    fillCommentHeader(layout.header, header, m_pictures);
    m_cUserButton->setFrame(layout.userButton);

    m_cBriefLabel->setText(layout.text);
    // 0 means the label shows all lines; otherwise it holds the count that fits under the cap.
    m_cBriefLabel->setNumberOfLines(layout.textLines);
    m_cBriefLabel->setFrame(layout.textLabel);
    m_cUserCommentButton->setFrame(layout.commentButton);
    m_cUserCommentButton->setTitle(layout.commentTitle);
    m_cUserZanButton->setFrame(layout.zanButton);
    m_cUserZanButton->setTitle(layout.zanTitle);
    m_cUserZanButton->setSelected(layout.zanSelected);
    m_reportButton->setFrame(layout.reportButton);

    if (layout.showsLineView) {
        m_lineView->setHidden(false);
        m_lineView->setFrame(layout.lineView);
    }
    for (const DetailCommentCellLayout::ReplyLine &reply : layout.replies) {
        ui::Label *line = replyLine(reply.index);
        line->setHidden(false);
        line->setAttributedText(reply.text.text, reply.text.runs);
        line->setNumberOfLines(reply.lines);
        line->setFrame(reply.label);
        ui::Button *button = m_replyButtons.at(reply.index);
        button->setHidden(false);
        button->setFrame(reply.nameButton);
    }
    if (layout.showsMoreReplies) {
        m_aboveLineView->setHidden(false);
        m_aboveLineView->setFrame(layout.aboveLineView);
        m_checkMoreReply->setHidden(false);
        m_checkMoreReply->setFrame(layout.checkMoreReply);
        m_checkMoreReply->setTitle(layout.moreRepliesTitle);
    }

    // The bubble gets the layout's height last, after the views inside it are placed in its
    // coordinates.
    m_imageView->setFrame(layout.bubble);
    m_imageView->setImage(commentBubble());
}

double DetailCommentTabelViewCell::cellHeightForDetailCommentCellWithModel(const commentModel &comment)
{
    return cellHeightForDetailCommentCellWithModel(comment, screenWidth());
}

double DetailCommentTabelViewCell::cellHeightForDetailCommentCellWithModel(const commentModel &comment, double width)
{
    // Skips the header work; the header leaves the height unchanged, so this matches what a fill
    // at the same width draws.
    return DetailCommentCellLayout::forComment(comment, width, false).height;
}
