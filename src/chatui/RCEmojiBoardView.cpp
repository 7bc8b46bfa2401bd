/*
 * Shows a fixed grid of emoji keys plus a delete key and a send key, and reports taps through the
 * onEmoji, onDelete and onSend callbacks, any of which may be left empty. The constructor builds
 * every key once. layoutSubviews places them and tells the two action keys apart from the emoji by
 * their tags.
 */
#include "chatui/RCEmojiBoardView.h"

#include "platform/controls/Button.h"
#include "platform/text/Font.h"

namespace platform::im {
namespace {

const QColor kBoardColor(0xf4, 0xf4, 0xf6);
const QColor kSendColor(0x2d, 0x8c, 0xf0);
constexpr int kColumns = 8;
constexpr double kKeySide = 36;
constexpr int kDeleteTag = 2001;
constexpr int kSendTag = 2002;

} // namespace

// Twenty-four entries, so with eight columns the grid fills three rows.
QStringList RCEmojiBoardView::emojis()
{
    return QStringList { QStringLiteral("😀"), QStringLiteral("😁"), QStringLiteral("😂"), QStringLiteral("😊"),
                         QStringLiteral("😍"), QStringLiteral("😘"), QStringLiteral("😜"), QStringLiteral("😎"),
                         QStringLiteral("😢"), QStringLiteral("😭"), QStringLiteral("😡"), QStringLiteral("😮"),
                         QStringLiteral("😴"), QStringLiteral("🤔"), QStringLiteral("👍"), QStringLiteral("👏"),
                         QStringLiteral("🙏"), QStringLiteral("💪"), QStringLiteral("🎉"), QStringLiteral("🌹"),
                         QStringLiteral("❤️"), QStringLiteral("☕"), QStringLiteral("🍺"), QStringLiteral("🌙") };
}

RCEmojiBoardView::RCEmojiBoardView(const QRectF &frame) : ui::View(frame)
{
    setBackgroundColor(kBoardColor);
    for (const QString &emoji : emojis()) {
        auto *key = new ui::Button;
        key->setTitle(emoji);
        key->setFont(ui::Font::systemFont(24));
        // The emoji is captured by value, so each key reports its own string once the loop has
        // moved on.
        key->onTouchUpInside = [this, emoji] {
            if (onEmoji)
                onEmoji(emoji);
        };
        addSubview(key);
    }
    auto *erase = new ui::Button;
    erase->setTag(kDeleteTag);
    erase->setTitle(QStringLiteral("⌫"));
    erase->setTitleColor(Qt::darkGray);
    erase->setFont(ui::Font::systemFont(22));
    erase->onTouchUpInside = [this] {
        if (onDelete)
            onDelete();
    };
    addSubview(erase);
    auto *send = new ui::Button;
    send->setTag(kSendTag);
    send->setTitle(QStringLiteral("发送"));
    send->setTitleColor(Qt::white);
    send->setBackgroundColor(kSendColor);
    send->setFont(ui::Font::systemFont(15));
    send->onTouchUpInside = [this] {
        if (onSend)
            onSend();
    };
    addSubview(send);
}

void RCEmojiBoardView::layoutSubviews()
{
    // The leftover width is split evenly into nine gaps around eight keys. At width 360, (360 -
    // 288) / 9 = 8, so column 1 starts at 8 + 44 = 52.
    const double gap = (width() - kColumns * kKeySide) / (kColumns + 1);
    int index = 0;
    // index counts only grid keys, so the two tagged action keys, wherever they sit among the
    // subviews, never leave a hole in the grid.
    for (ui::View *key : subviews()) {
        if (key->tag() == kDeleteTag) {
            // Both action keys sit 40 above the bottom edge, delete to the left of send.
            key->setFrame(QRectF(width() - 120, height() - 40, 40, 32));
            continue;
        }
        if (key->tag() == kSendTag) {
            key->setFrame(QRectF(width() - 70, height() - 40, 60, 32));
            continue;
        }
        const int row = index / kColumns;
        const int column = index % kColumns;
        // Rows are 36 high with 8 between them, starting 10 down, so row 2 starts at 98.
        key->setFrame(QRectF(gap + column * (kKeySide + gap), 10 + row * (kKeySide + 8), kKeySide, kKeySide));
        ++index;
    }
}

} // namespace platform::im
