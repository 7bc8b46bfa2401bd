#pragma once

#include "shell/ModuleChrome.h"

#include "platform/Geometry.h"
#include "platform/Image.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtCore/QString>

#include <functional>

namespace ui {
class Button;
class Label;
class NavigationBar;
class View;
} // namespace ui

// The top bar of a base screen as typed parts: the bar itself (a navigation bar, or a plain view),
// its title slot (a label, a packaged picture or a view the screen hands in), and the left and
// right buttons. The parts keep their tags (bar 2000, title 1003, subtitle 1004, buttons 11002
// and 11003), so tree dumps and screens that search by tag still find them.
//
// The view tree owns the parts; the bar only watches them. A part counts while it is still in
// the tree of the screen's view, so a screen may remove or replace any of them.
class TopBar {
public:
    static constexpr int kBarTag = 2000;
    static constexpr int kTitleTag = 1003;
    static constexpr int kSubtitleTag = 1004;
    static constexpr int kLeftButtonTag = 11002;
    static constexpr int kRightButtonTag = 11003;
    static constexpr int kTitleAnchorTag = 9982;
    static constexpr double kButtonImageSide = 44;

    enum class Kind { NavigationBar, PlainView };
    enum class Side { Left, Right };

    // The screen's view, which holds the bar.
    void setHost(ui::View *host) { m_host = host; }

    // Builds the bar across the top of the host unless it has one, below `below` when that is
    // the host's child. Returns whether it built one.
    bool build(Kind kind, double height, ui::View *below);
    // The bar while it is the host's child.
    ui::View *view() const;
    ui::NavigationBar *navigationBar() const;

    // Adds the side's button to `container` unless `container` holds it already: back on the
    // left, the member on the right, their images inset in the 44-point height.
    void addButton(Side side, ui::View *container, const QRectF &frame, std::function<void(ui::Button *)> onTap);
    // The side's button while it is in the host's tree.
    ui::Button *button(Side side) const;
    // Sets both images of the side's button and shows it; `keepInsets` false lets the image fill it.
    void resetButton(Side side, const ui::Image &normal, const ui::Image &highlighted, bool keepInsets);
    // The buttons of a module's configured kinds. On a root screen: none hides the button, the
    // weather widget's button shows no image (the widget lies on it), menu, back, member and
    // settings show their images, a kind without a meaning leaves the button as it is. Below the
    // root the left button is back and the right one hidden.
    void showButtonKinds(LeftButtonKind left, RightButtonKind right, bool root);
    // The right button's member images, or a picture of the member in a circle.
    void showUserImages();
    void showAvatar(const QImage &avatar);
    static void showAvatar(ui::Button *button, const QImage &avatar);

    // The title slot while it is in the bar.
    ui::View *titleSlot() const;
    // The title slot while it is anywhere in the host's tree (a title label may stand on the host).
    ui::View *titleSlotInHost() const;
    // The title label in the bar: the slot (nullptr when the slot is no label), else a new one.
    ui::Label *titleLabel(double contentsHeight);
    // A new title label on `container` (the bar or the screen's view), sized to the bar, or to
    // the host's width and `barHeight` without one.
    ui::Label *addTitleLabel(ui::View *container, double contentsHeight, double barHeight);
    // Text: measured on one unbounded line and centred, at most `maxWidth` wide; a slot that is no
    // label gives way to one. Nothing without a slot.
    void setTitle(const QString &title, double maxWidth, double contentsHeight);
    // A packaged picture, 132 x 34 in the middle of the bar's contents.
    void setTitle(const ui::Image &image, double contentsHeight);
    // A view of the screen's, centred, below the title anchor when the bar holds one.
    void setTitleView(ui::View *titleView, double contentsHeight);
    // The subtitle label the screen placed in the bar, or nullptr.
    ui::Label *subtitleLabel() const;

    // The bar's background from a configured colour dictionary ("color", "alpha", "drawable",
    // "isRepeat") or from a hex colour and alpha; a blurred navigation bar is translucent.
    void setBackground(const QJsonObject &colorDic, bool isBlur);
    void setBackground(const QString &hex, double alpha, bool isBlur);

    // A packaged image at its point size (null when missing).
    static ui::Image packagedImage(const QString &name);
    // A packaged image redrawn at 44 x 44 points, as the bar's buttons show them.
    static ui::Image buttonImage(const QString &name);
    static void setButtonImages(ui::Button *button, const ui::Image &normal, const ui::Image &highlighted);
    // A configured background on any view: a stretched picture becomes its layer contents, a
    // tiled one its pattern, else a colour.
    static void paintBackground(ui::View *view, const QJsonValue &colorDic);

private:
    bool inHost(const ui::View *view) const;
    void clearTitleSlot();

    QPointer<ui::View> m_host;
    QPointer<ui::View> m_bar;
    QPointer<ui::View> m_titleSlot;
    QPointer<ui::Button> m_left;
    QPointer<ui::Button> m_right;
};
