/*
 * Computes each message row's geometry in RCMessageCellLayout and fills reusable table cells from
 * it. make() picks a kind from the message content, stacks the optional time line, the portrait
 * and the name, and sizes the bubble from the text, the picture dimensions or the recording
 * length. The resulting rectangles and height go with the model into setDataModel. RCMessageCell
 * places the shared parts and the failure mark, and each subclass fills layout.content, or the
 * whole bubble for tips. The tap callbacks read the stored model, so they report the message the
 * cell shows at that moment.
 */
#include "chatui/RCMessageCell.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/im/RCIM.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/Font.h"

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QTimeZone>
#include <QtGui/QPainter>

#include <algorithm>

namespace platform::im {
namespace {

const QColor kTimeColor(0x99, 0x99, 0x99);
const QColor kNicknameColor(0x88, 0x88, 0x88);
const QColor kTextColor(0x22, 0x22, 0x22);
const QColor kMineBubbleColor(0xa0, 0xe7, 0x5a);
const QColor kTheirBubbleColor(0xff, 0xff, 0xff);
const QColor kTipBackgroundColor(0xc8, 0xc8, 0xc8);
const QColor kPortraitColor(0xd8, 0xdc, 0xe0);
const QColor kFailedColor(0xe0, 0x40, 0x40);

// Rounded bubbles drawn once per colour; the cells stretch them.
ui::Image bubbleImage(const QColor &colour)
{
    // A 24x24 source whose outline is drawn half a pixel in, so the 1-pixel stroke lands on whole
    // pixels. The insets of 8 keep the radius-6 corners from stretching when the bubble is
    // resized.
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0xdd, 0xdd, 0xdd));
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 6, 6);
    painter.end();
    return ui::Image(image).resizableImage(ui::EdgeInsets { 8, 8, 8, 8 });
}

ui::TextBlock::Style textStyle()
{
    ui::TextBlock::Style style;
    // Must match the font and wrapping of the label in RCTextMessageCell, or the measured bubble
    // would not fit the drawn text.
    style.font = ui::Font::systemFont(RCMessageCellLayout::kTextFontSize);
    style.numberOfLines = 0;
    style.lineBreakMode = ui::LineBreakMode::WordWrapping;
    return style;
}

ui::TextBlock::Style tipStyle()
{
    ui::TextBlock::Style style;
    // Matches the size-12, centred, wrapping tip label in RCTipMessageCell, for the same reason.
    style.font = ui::Font::systemFont(12);
    style.numberOfLines = 0;
    style.lineBreakMode = ui::LineBreakMode::WordWrapping;
    style.alignment = ui::TextAlignment::Center;
    return style;
}

} // namespace

RCMessageCellLayout::Kind RCMessageCellLayout::kindOf(const RCMessage &message)
{
    const RCMessageContent *content = message.content.get();
    // Status is tested first. Anything unrecognised, including null content (dynamic_cast of null
    // yields null), falls back to Text.
    if (dynamic_cast<const RCStatusMessage *>(content))
        return Kind::Tip;
    if (dynamic_cast<const RCImageMessage *>(content))
        return Kind::Image;
    if (dynamic_cast<const RCVoiceMessage *>(content))
        return Kind::Voice;
    return Kind::Text;
}

QString RCMessageCellLayout::textOf(const RCMessage &message)
{
    if (const auto *text = dynamic_cast<const RCTextMessage *>(message.content.get()))
        return text->content();
    if (const auto *voice = dynamic_cast<const RCVoiceMessage *>(message.content.get()))
        return QStringLiteral("%1''").arg(voice->duration());
    // Other kinds use the content's bodyText; a message without content gets an empty string.
    return message.content ? message.content->bodyText() : QString();
}

QString RCMessageCellLayout::timeText(qint64 milliseconds, qint64 nowMilliseconds)
{
    if (milliseconds <= 0)
        return QString();
    const QTimeZone zone = Scheduler::instance().timeZone();
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(milliseconds, zone);
    // Both dates are taken in the scheduler's time zone, so "today" and "the day before" follow
    // that zone.
    const QDate today = QDateTime::fromMSecsSinceEpoch(nowMilliseconds, zone).date();
    if (time.date() == today)
        return time.toString(QStringLiteral("HH:mm"));
    if (time.date().addDays(1) == today)
        return QStringLiteral("昨天 ") + time.toString(QStringLiteral("HH:mm"));
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

bool RCMessageCellLayout::showsTime(qint64 previous, qint64 current)
{
    // A row with no earlier timestamp always shows the time. Otherwise the gap must exceed 180000
    // ms: previous 1000 and current 181000 differ by exactly 180000, so no time; 181001 shows it.
    return previous <= 0 || current - previous > 3 * 60 * 1000;
}

RCMessageCellLayout RCMessageCellLayout::make(const RCMessageModel &model, double width)
{
    RCMessageCellLayout layout;
    layout.kind = kindOf(model.message);
    layout.mine = model.message.messageDirection == MessageDirection::Send;
    // Rows start half a margin (5) down. With a time line, it spans 5 to 25 and the rest starts at
    // 30.
    double top = kMargin / 2;
    if (!model.timeText.isEmpty()) {
        layout.time = QRectF(0, top, width, kTimeHeight);
        top = layout.time.bottom() + kMargin / 2;
    }
    if (layout.kind == Kind::Tip) {
        // Tips keep at least 30 on each side but are never narrower than 40. At width 360 a tip
        // may be 300 wide, with its text wrapped within 280, and it shrinks to the text width plus
        // 20.
        const double maxWidth = std::max(40.0, width - 6 * kMargin);
        const QSizeF size = ui::TextBlock(textOf(model.message), tipStyle(), maxWidth - 2 * kBubblePadding).size();
        const double tipWidth = std::min(maxWidth, size.width() + 2 * kBubblePadding);
        // 4 above and below the text, and half a margin under the tip for the row height.
        layout.bubble = QRectF((width - tipWidth) / 2, top, tipWidth, size.height() + 8);
        layout.content = layout.bubble.adjusted(kBubblePadding, 4, -kBubblePadding, -4);
        layout.height = layout.bubble.bottom() + kMargin / 2;
        return layout;
    }
    layout.portrait = QRectF(layout.mine ? width - kMargin - kPortraitSide : kMargin, top, kPortraitSide, kPortraitSide);
    // Both branches give 60 (20 + 40, or 10 + 40 + 10), so the name strip is the same band of
    // width - 120 for either side. Only its alignment, set in the cell, differs.
    const double nameX = layout.mine ? kMargin * 2 + kPortraitSide : layout.portrait.right() + kMargin;
    layout.nickname = QRectF(nameX, top, width - 2 * (kMargin * 2 + kPortraitSide), kNicknameHeight);
    // The bubble starts 2 below the 16-high name strip, i.e. at top + 18.
    const double bubbleTop = layout.nickname.bottom() + 2;
    QSizeF inner;
    switch (layout.kind) {
    case Kind::Text:
        inner = ui::TextBlock(textOf(model.message), textStyle(), kBubbleMaxWidth - 2 * kBubblePadding).size();
        // Text wraps at 180 (200 minus both paddings) and is never narrower than 12.
        inner.setWidth(std::max(inner.width(), 12.0));
        break;
    case Kind::Image: {
        const auto *image = dynamic_cast<const RCImageMessage *>(model.message.content.get());
        double w = image ? image->width() : 0;
        double h = image ? image->height() : 0;
        // Missing or non-positive dimensions fall back to a 120x120 square.
        if (w <= 0 || h <= 0)
            w = h = kImageMaxSide;
        // Pictures only shrink, never grow: 600x300 gives scale 0.2 and 120x60. Each side is then
        // floored at 24, so 100x10 becomes 100x24.
        const double scale = std::min(1.0, kImageMaxSide / std::max(w, h));
        inner = QSizeF(std::max(24.0, std::round(w * scale)), std::max(24.0, std::round(h * scale)));
        break;
    }
    case Kind::Voice: {
        const auto *voice = dynamic_cast<const RCVoiceMessage *>(model.message.content.get());
        const int seconds = voice ? voice->duration() : 0;
        // The bubble grows 3 per second from 50, capped at 180: 10 s gives 80, while 44 s gives
        // 182 and is capped to 180.
        inner = QSizeF(std::min(kBubbleMaxWidth - 2 * kBubblePadding, 50.0 + 3.0 * seconds), 20);
        break;
    }
    case Kind::Tip:
        break;
    }
    // Pictures get a thin frame of 4; text and recordings keep the usual 10.
    const double padding = layout.kind == Kind::Image ? 4 : kBubblePadding;
    const QSizeF bubble(inner.width() + 2 * padding, inner.height() + 2 * padding);
    // Mine extends leftward from 5 left of the portrait; others' starts 5 right of it.
    const double bubbleX = layout.mine ? layout.portrait.left() - kMargin / 2 - bubble.width() : layout.portrait.right() + kMargin / 2;
    layout.bubble = QRectF(QPointF(bubbleX, bubbleTop), bubble);
    layout.content = layout.bubble.adjusted(padding, padding, -padding, -padding);
    // Example: width 360, no time, a 100x18 text from someone else gives a 120x38 bubble at (55,
    // 23) with bottom 61. The height is max(61, 45) + 10 = 71.
    layout.height = std::max(layout.bubble.bottom(), layout.portrait.bottom()) + kMargin;
    return layout;
}

RCMessageBaseCell::RCMessageBaseCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    // Transparent so the table's background shows between bubbles, and tapping a row gives no
    // selection highlight.
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void RCMessageBaseCell::setDataModel(const RCMessageModel &model, const RCMessageCellLayout &)
{
    // Stored so the tap callbacks, which run later, see the message currently bound to this reused
    // cell.
    m_model = model;
}

RCMessageCell::RCMessageCell(const QString &reuseIdentifier) : RCMessageBaseCell(reuseIdentifier)
{
    m_timeLabel = new ui::Label;
    m_timeLabel->setFont(ui::Font::systemFont(12));
    m_timeLabel->setTextColor(kTimeColor);
    m_timeLabel->setTextAlignment(ui::TextAlignment::Center);
    contentView()->addSubview(m_timeLabel);

    m_portrait = new ui::ImageView;
    m_portrait->setBackgroundColor(kPortraitColor);
    m_portrait->setClipsToBounds(true);
    contentView()->addSubview(m_portrait);
    m_portraitButton = new ui::Button;
    // Added after the portrait, so it lies over it and takes its taps. It reads m_model at tap
    // time instead of capturing a sender.
    m_portraitButton->onTouchUpInside = [this] {
        if (onPortraitTapped)
            onPortraitTapped(m_model.message.senderUserId);
    };
    contentView()->addSubview(m_portraitButton);

    m_nicknameLabel = new ui::Label;
    m_nicknameLabel->setFont(ui::Font::systemFont(12));
    m_nicknameLabel->setTextColor(kNicknameColor);
    contentView()->addSubview(m_nicknameLabel);

    m_bubble = new ui::ImageView;
    contentView()->addSubview(m_bubble);

    m_statusLabel = new ui::Label;
    m_statusLabel->setFont(ui::Font::boldSystemFont(14));
    m_statusLabel->setTextColor(kFailedColor);
    m_statusLabel->setTextAlignment(ui::TextAlignment::Center);
    contentView()->addSubview(m_statusLabel);
    m_resendButton = new ui::Button;
    m_resendButton->onTouchUpInside = [this] {
        if (onResendTapped)
            onResendTapped(m_model.message.messageId);
    };
    contentView()->addSubview(m_resendButton);
}

void RCMessageCell::setDataModel(const RCMessageModel &model, const RCMessageCellLayout &layout)
{
    RCMessageBaseCell::setDataModel(model, layout);
    m_timeLabel->setText(model.timeText);
    m_timeLabel->setFrame(layout.time);
    m_timeLabel->setHidden(model.timeText.isEmpty());

    m_portrait->setFrame(layout.portrait);
    // Avatar style 1 makes a circle (radius half the portrait width); any other style gives
    // corners of 4.
    m_portrait->setCornerRadius(RCIM::sharedRCIM().globalMessageAvatarStyle() == 1 ? layout.portrait.width() / 2 : 4);
    // Cleared on each bind so a reused cell does not keep the previous row's portrait; portraitUri
    // is not loaded here.
    m_portrait->setImage(ui::Image());
    m_portraitButton->setFrame(layout.portrait);

    m_nicknameLabel->setText(model.nickname);
    m_nicknameLabel->setTextAlignment(layout.mine ? ui::TextAlignment::Right : ui::TextAlignment::Left);
    m_nicknameLabel->setFrame(layout.nickname);

    // Each bubble image is drawn once, on the first bind of any message cell, and then shared.
    static const ui::Image mine = bubbleImage(kMineBubbleColor);
    static const ui::Image theirs = bubbleImage(kTheirBubbleColor);
    m_bubble->setImage(layout.mine ? mine : theirs);
    m_bubble->setFrame(layout.bubble);

    // A message that failed to go out shows a mark beside its bubble, which sends it again; a
    // message on its way, none.
    const bool failed = layout.mine && model.message.sentStatus == SentStatus::Failed;
    m_statusLabel->setText(failed ? QStringLiteral("!") : QString());
    m_statusLabel->setHidden(!failed);
    // A 20x20 mark ending 4 left of the bubble, centred on its height. The resend button is 30x30
    // around it, giving a larger target. Both frames are set even while hidden.
    const QRectF mark(layout.bubble.left() - 24, layout.bubble.center().y() - 10, 20, 20);
    m_statusLabel->setFrame(mark);
    m_resendButton->setHidden(!failed);
    m_resendButton->setFrame(mark.adjusted(-5, -5, 5, 5));
}

RCTextMessageCell::RCTextMessageCell() : RCMessageCell(kIdentifier)
{
    m_text = new ui::Label;
    m_text->setFont(ui::Font::systemFont(RCMessageCellLayout::kTextFontSize));
    m_text->setTextColor(kTextColor);
    m_text->setNumberOfLines(0);
    m_text->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    contentView()->addSubview(m_text);
}

void RCTextMessageCell::setDataModel(const RCMessageModel &model, const RCMessageCellLayout &layout)
{
    RCMessageCell::setDataModel(model, layout);
    m_text->setText(RCMessageCellLayout::textOf(model.message));
    m_text->setFrame(layout.content);
}

RCImageMessageCell::RCImageMessageCell() : RCMessageCell(kIdentifier)
{
    m_picture = new ui::ImageView;
    m_picture->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_picture->setClipsToBounds(true);
    m_picture->setCornerRadius(4);
    contentView()->addSubview(m_picture);
}

void RCImageMessageCell::setDataModel(const RCMessageModel &model, const RCMessageCellLayout &layout)
{
    RCMessageCell::setDataModel(model, layout);
    m_picture->setFrame(layout.content);
    // Cleared first so a reused cell does not keep an earlier picture while the new one loads, or
    // when none can be found.
    m_picture->setImage(ui::Image());
    const auto *image = dynamic_cast<const RCImageMessage *>(model.message.content.get());
    if (!image)
        return;
    // A local file that still exists wins. Otherwise the loader, if set, is handed the view to
    // fill from the address. With neither, the picture stays empty.
    if (!image->localPath().isEmpty() && QFileInfo::exists(image->localPath()))
        m_picture->setImage(ui::Image::fromFile(image->localPath()));
    else if (!image->imageUri().isEmpty() && loadImage)
        loadImage(m_picture, image->imageUri());
}

RCVoiceMessageCell::RCVoiceMessageCell() : RCMessageCell(kIdentifier)
{
    m_duration = new ui::Label;
    m_duration->setFont(ui::Font::systemFont(RCMessageCellLayout::kTextFontSize));
    m_duration->setTextColor(kTextColor);
    contentView()->addSubview(m_duration);
}

void RCVoiceMessageCell::setDataModel(const RCMessageModel &model, const RCMessageCellLayout &layout)
{
    RCMessageCell::setDataModel(model, layout);
    // The speaker mark points away from the sender's side.
    const QString seconds = RCMessageCellLayout::textOf(model.message);
    // Mine reads e.g. "5'' ◀", right-aligned; theirs reads "▶ 5''", left-aligned.
    m_duration->setText(layout.mine ? seconds + QStringLiteral(" ◀") : QStringLiteral("▶ ") + seconds);
    m_duration->setTextAlignment(layout.mine ? ui::TextAlignment::Right : ui::TextAlignment::Left);
    m_duration->setFrame(layout.content);
}

RCTipMessageCell::RCTipMessageCell() : RCMessageBaseCell(kIdentifier)
{
    m_tip = new ui::Label;
    m_tip->setFont(ui::Font::systemFont(12));
    m_tip->setTextColor(Qt::white);
    m_tip->setBackgroundColor(kTipBackgroundColor);
    m_tip->setNumberOfLines(0);
    m_tip->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    m_tip->setTextAlignment(ui::TextAlignment::Center);
    m_tip->setCornerRadius(4);
    m_tip->setClipsToBounds(true);
    contentView()->addSubview(m_tip);
}

void RCTipMessageCell::setDataModel(const RCMessageModel &model, const RCMessageCellLayout &layout)
{
    RCMessageBaseCell::setDataModel(model, layout);
    m_tip->setText(RCMessageCellLayout::textOf(model.message));
    // The label takes the whole bubble rect because its own background and rounded corners draw
    // the tip.
    m_tip->setFrame(layout.bubble);
}

} // namespace platform::im
