/*
 * Lays out and fills one row of a comment list. CommentRowLayout::forComment derives every subview
 * frame and the row height from a comment's text and a width. The cell builds its subviews from
 * the layout of an empty comment. loadCommentOnData then recomputes the layout for the real
 * comment, so the content label gets its measured size. heightWithModel goes through the same
 * layout, so the height a table asks for matches the frame the cell gives its text.
 */
#include "content/CellForCommentOn.h"

#include "content/CommentPerson.h"

#include "core/Theme.h"
#include "core/image/KWImageDownloader.h"
#include "shell/AppDelegate.h"
#include "shell/QBCommonViewController.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/runtime/Guard.h"
#include "platform/text/Font.h"

namespace {

// The content text starts 40 below the row's top, under the avatar's top edge and the name and
// time line.
constexpr double kContentTop = 40;
constexpr double kContentFontSize = 16;

double screenWidth()
{
    return platform::Device::current().screenSize().width();
}

} // namespace

double CommentRowLayout::contentHeight(const QString &content, double screenWidth)
{
    // Text is measured at the content label's width, the width minus 80: a 65 left inset plus 15
    // on the right. Word wrapping matches the label's own settings, so the measured height fits
    // what it draws.
    return ui::Label::measure(content, ui::Font::systemFont(kContentFontSize), screenWidth - 80, 0,
                              ui::LineBreakMode::WordWrapping)
        .height();
}

CommentRowLayout CommentRowLayout::forComment(const CommentPerson &comment, double screenWidth)
{
    CommentRowLayout layout;
    layout.headImg = QRectF(15, 14, 40, 40);
    layout.nameLab = QRectF(65, 14, screenWidth, 13);
    // The time label ends 10 before the right edge and is right-aligned. For a width of 375 it
    // spans x 225 to 365.
    layout.timeLab = QRectF(screenWidth - 150, 14, 140, 13);
    const double textHeight = contentHeight(comment.content, screenWidth);
    layout.contentLab = QRectF(65, kContentTop, screenWidth - 80, textHeight);
    // For a measured text height of 38, the row is 38 + 54 + 4 = 96.
    layout.height = textHeight + 54 + 4;
    return layout;
}

CellForCommentOn::CellForCommentOn(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    const double width = screenWidth();
    const CommentRowLayout layout = CommentRowLayout::forComment(CommentPerson(), width);

    m_headImg = new ui::ImageView(layout.headImg);
    m_headImg->setImage(TopBar::packagedImage(kPlaceholderImage));
    contentView()->addSubview(m_headImg);

    m_nameLab = new ui::Label(layout.nameLab);
    m_nameLab->setFont(ui::Font::fontWithName(QStringLiteral("Helvetica"), 12));
    m_nameLab->setTextColor(theme::accentBlue());
    m_nameLab->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(m_nameLab);

    m_timeLab = new ui::Label(layout.timeLab);
    m_timeLab->setFont(ui::Font::fontWithName(QStringLiteral("Helvetica"), 12));
    m_timeLab->setTextColor(theme::secondaryText());
    m_timeLab->setTextAlignment(ui::TextAlignment::Right);
    m_timeLab->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(m_timeLab);

    // The label starts one font size tall. loadCommentOnData replaces this frame with the measured
    // one.
    m_contentLab = new ui::Label(QRectF(65, kContentTop, width - 80, kContentFontSize));
    m_contentLab->setFont(ui::Font::fontWithName(QStringLiteral("Helvetica"), kContentFontSize));
    m_contentLab->setTextColor(theme::bodyText());
    m_contentLab->setNumberOfLines(0);
    m_contentLab->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    m_contentLab->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(m_contentLab);
}

void CellForCommentOn::loadCommentOnData(const CommentPerson *comment)
{
    // A null comment leaves the row showing whatever it showed before.
    if (!comment)
        return;
    const CommentRowLayout layout = CommentRowLayout::forComment(*comment, screenWidth());
    m_nameLab->setText(comment->userName);
    m_timeLab->setText(comment->publishTime);

    // A reused row shows the placeholder until its own avatar arrives; a late avatar of the
    // comment it showed before is dropped.
    const QString address = comment->avatarAddress();
    m_avatarAddress = address;
    m_headImg->setImage(TopBar::packagedImage(kPlaceholderImage));
    AppDelegate *app = AppDelegate::shared();
    if (app && app->imageDownloader()) {
        app->imageDownloader()->downloadImage(address, platform::guard(this, [this, address](const QImage &image, HttpError *, bool) {
            if (m_avatarAddress != address)
                return;
            // A download that yields no image puts the placeholder back instead of an empty view.
            m_headImg->setImage(image.isNull() ? TopBar::packagedImage(kPlaceholderImage) : ui::Image(image));
        }));
    }

    m_contentLab->setText(comment->content);
    m_contentLab->setFrame(layout.contentLab);
}

double CellForCommentOn::heightWithModel(const CommentPerson *comment)
{
    // Uses the current device's screen width, the same width loadCommentOnData lays out with.
    return heightWithModel(comment, screenWidth());
}

double CellForCommentOn::heightWithModel(const CommentPerson *comment, double width)
{
    // A null comment gets zero height, matching loadCommentOnData, which draws nothing for it.
    if (!comment)
        return 0;
    return CommentRowLayout::forComment(*comment, width).height;
}
