#pragma once

#include "platform/images/Image.h"
#include "platform/views/View.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtGui/QFont>

#include <functional>

namespace ui {

class BarButtonItem;
class NavigationItem;

// The bar across the top of a screen. It shows its top item: the title (or title view) in the
// middle and the left and right buttons in the bottom 44 points of its height (a 64-point bar
// leaves the top 20 to the status bar). Without a left item, an item that is not the first
// gets a back button ("返回") that runs onBack.
class NavigationBar : public View {
    Q_OBJECT
public:
    static constexpr double ContentHeight = 44;

    explicit NavigationBar(const QRectF &frame = QRectF());
    ~NavigationBar() override;

    QString className() const override { return QStringLiteral("NavigationBar"); }

    // Items without a QObject parent become the bar's.
    QList<NavigationItem *> items() const;
    NavigationItem *topItem() const;
    NavigationItem *backItem() const;
    void pushNavigationItem(NavigationItem *item, bool animated);
    NavigationItem *popNavigationItem(bool animated);
    void setItems(const QList<NavigationItem *> &items, bool animated);

    // Background: the background image when set, else the tiled pattern, else the tint colour.
    QColor barTintColor() const { return m_barTintColor; }
    void setBarTintColor(const QColor &color);
    void setBarTintPattern(const Image &pattern);
    bool hasBarTintPattern() const { return !m_barTintPattern.isNull(); }
    Image backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(const Image &image);
    // A translucent bar lets the content show through a little.
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    bool isShadowHidden() const { return m_shadowHidden; }
    void setShadowHidden(bool hidden);

    // Colour of the title buttons and the back button.
    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor &color);
    QColor titleColor() const { return m_titleColor; }
    QFont titleFont() const { return m_titleFont; }
    void setTitleTextAttributes(const QColor &color, const QFont &font);

    // The back button's tap.
    std::function<void()> onBack;

    // The views now shown (tests and the tree dump).
    View *titleViewShown() const { return m_shownTitle.data(); }
    View *leftViewShown() const { return m_shownLeft.data(); }
    View *rightViewShown() const { return m_shownRight.data(); }

    void layoutSubviews() override;

protected:
    void draw(QPainter *painter, const QRectF &rect) override;

private:
    void rebuild();
    View *viewForItem(BarButtonItem *item);
    void watch(NavigationItem *item);

    QList<QPointer<NavigationItem>> m_items;
    QColor m_barTintColor { 0xF7, 0xF7, 0xF7 };
    Image m_barTintPattern;
    Image m_backgroundImage;
    bool m_translucent { true };
    bool m_shadowHidden { false };
    QColor m_tintColor { 0x00, 0x7A, 0xFF };
    QColor m_titleColor { Qt::black };
    QFont m_titleFont;
    View *m_titleLabel { nullptr };
    View *m_backButton { nullptr };
    QHash<BarButtonItem *, QPointer<View>> m_buttons;
    QPointer<View> m_shownTitle;
    QPointer<View> m_shownLeft;
    QPointer<View> m_shownRight;
};

} // namespace ui
