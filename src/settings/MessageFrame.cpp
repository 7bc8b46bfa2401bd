/*
 * Lays out one conversation row from a message and the current screen width. The optional time
 * rectangle is centred at the top. The 40-point picture sits against the sender's edge, and the
 * bubble sits beside it, at most 180 wide plus its insets. The row height is whatever reaches
 * lowest, plus padding. setShowTime must be called before setMessage, because the layout reads it
 * then.
 */
#include "settings/MessageFrame.h"

#include "core/TextMeasure.h"

#include "platform/device/Device.h"
#include "platform/text/Font.h"

#include <algorithm>

void MessageFrame::setMessage(const Message &message)
{
    m_message = message;
    const double W = platform::Device::current().screenSize().width();
    m_timeF = QRectF();
    if (m_showTime) {
        const QFont font = ui::Font::systemFont(12);
        // A 1000-point limit measures the time as a single line unless it is longer than that.
        const double tw = TextMeasure::widthWithFont(message.time, font, 1000, ui::LineBreakMode::WordWrapping);
        const double th = TextMeasure::heightWithFont(message.time, font, 1000, ui::LineBreakMode::WordWrapping);
        m_timeF = QRectF((W - tw) / 2, kPadding, tw + 15, th + 10);
    }
    const double iconY = (m_showTime ? m_timeF.bottom() : 0) + kPadding;
    const bool theirs = message.type == Message::Theirs;
    m_iconF = QRectF(theirs ? kPadding : W - kPadding - kIconSide, iconY, kIconSide, kIconSide);
    const QFont font = ui::Font::systemFont(15);
    // The bubble text is as wide as the text and capped at 180. Its height is measured wrapping at
    // 180.
    const double cw = std::min(kContentWidth,
                               TextMeasure::widthWithFont(message.content, font, 1000, ui::LineBreakMode::WordWrapping));
    const double ch = TextMeasure::heightWithFont(message.content, font, kContentWidth, ui::LineBreakMode::WordWrapping);
    // Both sides leave 60 points for padding, picture and padding: theirs starts at 10+40+10. Ours
    // starts at W-95-cw, so with width cw+35 its right edge is W-60.
    const double x = theirs ? m_iconF.right() + kPadding : W - 95 - cw;
    m_contentF = QRectF(x, iconY, cw + 35, ch + 20);
    // Example: no time, iconY 10, text height 18, gives a bubble bottom of 48 and a picture bottom
    // of 50. The row is then 60.
    m_cellHeight = std::max(m_contentF.bottom(), m_iconF.bottom()) + kPadding;
}
