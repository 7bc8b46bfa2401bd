/*
 * Shows a board of tappable tiles. Each insert or removal rebuilds every button from the item
 * list, and layoutSubviews places the buttons four to a row with equal gaps. A tap reports the
 * item's tag through onItemTapped.
 */
#include "platform/im/RCPluginBoardView.h"

#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/Label.h"

namespace platform::im {
namespace {

const QColor kBoardColor(0xf4, 0xf4, 0xf6);
const QColor kTileColor(0xff, 0xff, 0xff);
const QColor kTitleColor(0x66, 0x66, 0x66);
constexpr int kColumns = 4;
constexpr double kTileSide = 56;

} // namespace

RCPluginBoardView::RCPluginBoardView(const QRectF &frame) : ui::View(frame)
{
    setBackgroundColor(kBoardColor);
}

void RCPluginBoardView::insertItem(const QString &glyph, const QString &title, int tag)
{
    m_items.append(Item { title, glyph, tag });
    rebuild();
}

void RCPluginBoardView::removeItemAtIndex(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_items.removeAt(index);
    rebuild();
}

void RCPluginBoardView::rebuild()
{
    // Buttons already destroyed elsewhere come back as null through QPointer and are skipped.
    for (const QPointer<ui::Button> &button : m_buttons) {
        if (button)
            button->removeFromSuperview();
    }
    m_buttons.clear();
    for (const Item &item : m_items) {
        auto *tile = new ui::Button;
        tile->setTag(item.tag);
        auto *glyph = new ui::Label(QRectF(0, 0, kTileSide, kTileSide));
        glyph->setText(item.glyph);
        glyph->setFont(ui::Font::systemFont(24));
        glyph->setTextAlignment(ui::TextAlignment::Center);
        glyph->setBackgroundColor(kTileColor);
        glyph->setCornerRadius(8);
        glyph->setClipsToBounds(true);
        // The labels ignore touches so that taps reach the button underneath.
        glyph->setUserInteractionEnabled(false);
        tile->addSubview(glyph);
        // The title is 8 wider than the tile on each side and sits 4 below the glyph square.
        auto *title = new ui::Label(QRectF(-8, kTileSide + 4, kTileSide + 16, 16));
        title->setText(item.title);
        title->setFont(ui::Font::systemFont(12));
        title->setTextColor(kTitleColor);
        title->setTextAlignment(ui::TextAlignment::Center);
        title->setUserInteractionEnabled(false);
        tile->addSubview(title);
        const int tag = item.tag;
        tile->onTouchUpInside = [this, tag] {
            if (onItemTapped)
                onItemTapped(tag);
        };
        addSubview(tile);
        m_buttons.append(tile);
    }
    setNeedsLayout();
}

void RCPluginBoardView::layoutSubviews()
{
    // The spare width is split into five equal gaps. For a width of 320 the gap is (320 - 224) / 5
    // = 19.2, so column 1 starts at x 94.4. Each row is 86 high, so item 5 (row 1, column 1) sits
    // at y 98.
    const double gap = (width() - kColumns * kTileSide) / (kColumns + 1);
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (ui::Button *tile = m_buttons.at(i)) {
            const int row = i / kColumns;
            const int column = i % kColumns;
            tile->setFrame(QRectF(gap + column * (kTileSide + gap), 12 + row * (kTileSide + 30), kTileSide, kTileSide + 20));
        }
    }
}

} // namespace platform::im
