/*
 * Holds a list of action items and shows each as a tile, reporting the item's tag through
 * onItemTapped when tapped. Changing the list only marks the tiles stale and requests layout. The
 * tiles are rebuilt from the list in layoutSubviews while the board is visible, or at once when
 * buttonAtIndex asks for one, and are then placed in a four-column grid.
 */
#include "chatui/RCPluginBoardView.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/text/Font.h"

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
    // Always appends to the end of the list.
    m_items.append(Item { title, glyph, tag });
    m_tilesStale = true;
    setNeedsLayout();
}

void RCPluginBoardView::removeItemAtIndex(int index)
{
    // Out-of-range indexes are ignored.
    if (index < 0 || index >= m_items.size())
        return;
    m_items.removeAt(index);
    m_tilesStale = true;
    setNeedsLayout();
}

ui::Button *RCPluginBoardView::buttonAtIndex(int index)
{
    // Rebuilds early so a caller can reach a tile before the board has ever shown. An out-of-range
    // index yields a null pointer, since QList::value returns a default QPointer.
    if (m_tilesStale) {
        rebuild();
        setNeedsLayout();
    }
    return m_buttons.value(index);
}

void RCPluginBoardView::rebuild()
{
    m_tilesStale = false;
    // Old tiles are detached and their deletion is deferred to the event loop; QPointer skips any
    // already gone.
    for (const QPointer<ui::Button> &button : m_buttons) {
        if (button) {
            button->removeFromSuperview();
            button->deleteLater();
        }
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
        // The labels ignore touches so taps reach the button underneath.
        glyph->setUserInteractionEnabled(false);
        tile->addSubview(glyph);
        // The title is 16 wider than the tile and starts 8 to its left, so a longer title
        // overflows evenly on both sides, 4 below the glyph.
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
}

void RCPluginBoardView::layoutSubviews()
{
    // The tiles are made when the board first shows (most conversations never open it), and
    // again after the items changed.
    if (isHidden())
        return;
    if (m_tilesStale)
        rebuild();
    // At width 360 the gap is (360 - 224) / 5 = 27.2. Rows are 86 apart and each tile is 76 high
    // to hold the glyph and title, so index 5 (row 1, column 1) lands at (110.4, 98).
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
