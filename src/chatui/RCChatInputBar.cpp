/*
 * Builds the conversation screen's input bar: a light grey strip with a hairline border, a round
 * emoji key on the left, a rounded text field in the middle and a round plus key on the right. The
 * constructor makes and styles the three subviews, and layoutSubviews places them for the bar's
 * current size.
 */
#include "chatui/RCChatInputBar.h"

#include "platform/controls/Button.h"
#include "platform/text/Font.h"
#include "platform/text/TextField.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

namespace platform::im {
namespace {

const QColor kBarColor(0xf4, 0xf4, 0xf6);
const QColor kLineColor(0xd9, 0xd9, 0xd9);
const QColor kKeyColor(0x66, 0x66, 0x66);
constexpr double kKeySide = 36;

// Makes a key that shows as a circle: the corner radius is half of the 36-point side, and clipping
// keeps the mark inside the ring.
ui::Button *roundKey()
{
    auto *key = new ui::Button;
    key->setBorderWidth(1);
    key->setBorderColor(kKeyColor);
    key->setCornerRadius(kKeySide / 2);
    key->setClipsToBounds(true);
    return key;
}

// The keys' marks are drawn once, at twice the point size: a face for the emoji board and a plus
// for the extension board. (A text glyph would be measured anew by every bar, and the face falls
// back to another font at each measure.)
ui::Image keyMark(bool face)
{
    constexpr int kSide = 22;
    constexpr qreal kScale = 2;
    // With a 22-point side at scale 2 the bitmap is 44 by 44 pixels. The painter's scale lets the
    // drawing below use point coordinates.
    QImage image(int(kSide * kScale), int(kSide * kScale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(kScale, kScale);
    QPen pen(kKeyColor, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    if (face) {
        painter.drawEllipse(QRectF(2, 2, kSide - 4, kSide - 4));
        painter.setBrush(kKeyColor);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(8, 9), 1.3, 1.3);
        painter.drawEllipse(QPointF(14, 9), 1.3, 1.3);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Qt arc angles are in sixteenths of a degree, so this arc starts at 200° and spans 140°,
        // which draws the lower curve of the smile.
        painter.drawArc(QRectF(6.5, 8, 9, 8), 200 * 16, 140 * 16);
    } else {
        painter.drawLine(QPointF(kSide / 2.0, 4), QPointF(kSide / 2.0, kSide - 4));
        painter.drawLine(QPointF(4, kSide / 2.0), QPointF(kSide - 4, kSide / 2.0));
    }
    painter.end();
    return ui::Image(image, kScale);
}

} // namespace

RCChatInputBar::RCChatInputBar(const QRectF &frame) : ui::View(frame)
{
    setBackgroundColor(kBarColor);
    setBorderWidth(0.5);
    setBorderColor(kLineColor);
    // Function-local statics: the two marks are drawn when the first bar is built and reused by
    // every later bar.
    static const ui::Image face = keyMark(true);
    static const ui::Image plus = keyMark(false);
    m_emoji = roundKey();
    m_emoji->setImage(face, ui::ControlStateNormal);
    addSubview(m_emoji);
    m_field = new ui::TextField;
    m_field->setBackgroundColor(Qt::white);
    m_field->setBorderStyle(ui::TextField::BorderStyle::RoundedRect);
    m_field->setFont(ui::Font::systemFont(15));
    m_field->setTextInsets(ui::EdgeInsets { 0, 8, 0, 8 });
    addSubview(m_field);
    m_additional = roundKey();
    m_additional->setImage(plus, ui::ControlStateNormal);
    addSubview(m_additional);
}

void RCChatInputBar::layoutSubviews()
{
    // Centres the keys vertically; at the bar's kHeight of 50 this gives y = 7.
    const double y = (height() - kKeySide) / 2;
    m_emoji->setFrame(QRectF(8, y, kKeySide, kKeySide));
    m_additional->setFrame(QRectF(width() - 8 - kKeySide, y, kKeySide, kKeySide));
    // The field starts 8 points right of the emoji key and stops 8 points left of the plus key.
    // For example, at width 375 the field spans 52 to 323 and the plus key 331 to 367.
    m_field->setFrame(QRectF(8 + kKeySide + 8, y, width() - 2 * (16 + kKeySide), kKeySide));
}

} // namespace platform::im
