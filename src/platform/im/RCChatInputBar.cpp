/*
 * Builds the chat screen's input bar: a round emoji key, a rounded white text field and a round
 * plus key in one row on a light bar with a thin border. The constructor creates and adds the
 * three subviews once; layoutSubviews only places them, so it runs after construction and again
 * whenever the bar's size changes.
 */
#include "platform/im/RCChatInputBar.h"

#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/TextField.h"

namespace platform::im {
namespace {

const QColor kBarColor(0xf4, 0xf4, 0xf6);
const QColor kLineColor(0xd9, 0xd9, 0xd9);
const QColor kKeyColor(0x66, 0x66, 0x66);
constexpr double kKeySide = 36;

ui::Button *roundKey(const QString &glyph)
{
    auto *key = new ui::Button;
    key->setTitle(glyph);
    key->setTitleColor(kKeyColor);
    key->setFont(ui::Font::systemFont(22));
    key->setBorderWidth(1);
    key->setBorderColor(kKeyColor);
    // Half the side turns a kKeySide square frame into a circle, and clipping keeps the key's
    // drawing inside it.
    key->setCornerRadius(kKeySide / 2);
    key->setClipsToBounds(true);
    return key;
}

} // namespace

RCChatInputBar::RCChatInputBar(const QRectF &frame) : ui::View(frame)
{
    setBackgroundColor(kBarColor);
    setBorderWidth(0.5);
    setBorderColor(kLineColor);
    m_emoji = roundKey(QStringLiteral("☺"));
    addSubview(m_emoji);
    m_field = new ui::TextField;
    m_field->setBackgroundColor(Qt::white);
    m_field->setBorderStyle(ui::TextField::BorderStyle::RoundedRect);
    m_field->setFont(ui::Font::systemFont(15));
    m_field->setTextInsets(ui::EdgeInsets { 0, 8, 0, 8 });
    addSubview(m_field);
    m_additional = roundKey(QStringLiteral("+"));
    addSubview(m_additional);
}

void RCChatInputBar::layoutSubviews()
{
    // Each piece is kKeySide tall and centred vertically, with 8-point gaps: at 320×50, y is 7,
    // the emoji key sits at x 8, the plus key at 276, and the field at x 52 with width 320 − 2×52
    // = 216, ending 8 points before the plus key.
    const double y = (height() - kKeySide) / 2;
    m_emoji->setFrame(QRectF(8, y, kKeySide, kKeySide));
    m_additional->setFrame(QRectF(width() - 8 - kKeySide, y, kKeySide, kKeySide));
    m_field->setFrame(QRectF(8 + kKeySide + 8, y, width() - 2 * (16 + kKeySide), kKeySide));
}

} // namespace platform::im
