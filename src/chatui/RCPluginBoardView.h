#pragma once

#include "platform/controls/Button.h"
#include "platform/views/View.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>


namespace platform::im {

// The extension board under the input bar: one tile per item, four to a row, in order. The
// conversation screen fills it; the app may take items away.
class RCPluginBoardView : public ui::View {
    Q_OBJECT
public:
    static constexpr int kAlbumTag = 1001;
    static constexpr int kCameraTag = 1002;
    static constexpr int kLocationTag = 1003;
    static constexpr int kAudioCallTag = 1101;
    static constexpr double kHeight = 110;

    struct Item {
        QString title;
        QString glyph;
        int tag { 0 };
    };

    explicit RCPluginBoardView(const QRectF &frame = QRectF());
    QString className() const override { return QStringLiteral("RCPluginBoardView"); }

    QList<Item> allItems() const { return m_items; }
    void insertItem(const QString &glyph, const QString &title, int tag);
    // Takes the item at `index` away; an index past the end (or below 0) is ignored.
    void removeItemAtIndex(int index);
    // The tile of the item at `index` (made now if it was not yet), or nullptr.
    ui::Button *buttonAtIndex(int index);

    std::function<void(int tag)> onItemTapped;

    void layoutSubviews() override;

private:
    void rebuild();

    QList<Item> m_items;
    QList<QPointer<ui::Button>> m_buttons;
    bool m_tilesStale { false };
};

} // namespace platform::im
