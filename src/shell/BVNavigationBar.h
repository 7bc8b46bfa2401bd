#pragma once

#include "platform/navigation/NavigationBar.h"
#include "platform/runtime/WeakSlot.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

class BVColor;

namespace ui {
class Button;
class Image;
class ImageView;
class Label;
class Layer;
} // namespace ui

// Receives the taps on a BVNavigationBar's menus; the menu's tag tells them apart.
class BVNavigationMenuDelegate : public platform::WeakAnchor {
public:
    virtual ~BVNavigationMenuDelegate() = default;
    virtual void didNavbarMenuClick(ui::View *menu) = 0;
};

// The newer screens' own bar: menus added in code, 15 points apart, a title or title image in
// the 44-point content band, a background from a configured colour object, and a colour layer that
// makes a translucent bar show the exact theme colour.
class BVNavigationBar : public ui::NavigationBar {
    Q_OBJECT
public:
    static constexpr int kTitleTag = 1003;
    static constexpr double kMenuSpacing = 15;
    static constexpr double kMenuSide = 25;
    static constexpr double kStatusHeight = 20;
    static constexpr double kLayerOpacity = 0.4;

    BVNavigationBar();
    ~BVNavigationBar() override;

    QString className() const override { return QStringLiteral("BVNavigationBar"); }

    ui::View *contentView() const { return m_contentView; }
    // The title (a label or a picture), or nullptr.
    ui::View *titleSlot() const;
    QList<ui::View *> leftMenus() const { return m_leftMenus; }
    QList<ui::View *> rightMenus() const { return m_rightMenus; }
    BVNavigationMenuDelegate *bvDelegate() const { return m_bvDelegate; }
    void setBvDelegate(BVNavigationMenuDelegate *delegate) { m_bvDelegate = delegate; }
    ui::Layer *colorLayer() const { return m_colorLayer; }

    ui::Button *addLeftMenu(const ui::Image &image, const ui::Image &highlightImage, int tag);
    ui::Button *addLeftMenu(const QString &title, int tag);
    ui::View *addLeftMenu(ui::View *menu);
    ui::Button *addRightMenu(const QString &title, int tag);
    ui::Button *addRightMenu(const ui::Image &image, const ui::Image &highlightImage, int tag);
    ui::View *addRightMenu(ui::View *menu);
    ui::Label *setTitle(const QString &title);
    ui::ImageView *setTitleImage(const ui::Image &image);

    void setBackground(const QColor &color, bool repeat);
    void setBackground(const ui::Image &image, bool repeat);
    void setBackground(const BVColor &color);
    void setBackground(const BVColor &color, bool isTranslucent);
    void onMenuClick(ui::View *menu);
    void setBarTintColor(const QColor &color);
    static double minOpacityForValue(double value);
    static double convertValue(double value, double opacity);
    void displayColorLayer(bool display);

    void layoutSubviews() override;

private:
    enum class Side { Left, Right };
    ui::Button *imageMenu(const ui::Image &image, const ui::Image &highlightImage, int tag);
    ui::Button *titleMenu(const QString &title, int tag, Side side);
    ui::View *placeMenu(ui::View *menu, Side side);
    void constrainMenu(ui::View *menu, ui::View *neighbour, Side side);

    ui::View *m_contentView { nullptr };
    // The title label or picture while it is in the content view.
    QPointer<ui::View> m_titleSlot;
    QList<ui::View *> m_leftMenus;
    QList<ui::View *> m_rightMenus;
    // Held weakly: a bar outliving its screen taps nobody.
    platform::WeakSlot<BVNavigationMenuDelegate> m_bvDelegate;
    ui::Layer *m_colorLayer { nullptr };
};
