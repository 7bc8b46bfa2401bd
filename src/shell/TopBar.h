#pragma once

#include "shell/ModuleChrome.h"

#include "platform/images/Image.h"
#include "platform/views/Geometry.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtCore/QString>

#include <QtGui/QColor>

#include <functional>
#include <optional>
#include <variant>

namespace ui {
class Button;
class Label;
class NavigationBar;
class View;
} // namespace ui

// The top bar of a base screen as typed parts: the bar itself (a navigation bar, or a plain view),
// its title slot (a label, a packaged picture or a view the screen hands in), the left and right
// buttons, and the subtitle label and title anchor a screen may hand in. A screen reaches a part
// through its accessor, never by searching the tree; the parts keep their tags (bar 2000, title
// 1003, subtitle 1004, buttons 11002 and 11003) for tree dumps only.
//
// The view tree owns the parts; the bar only watches them. A part counts while it is still in
// the tree of the screen's view, so a screen may remove or replace any of them.
//
// The bar is 64 points high with 44 points of contents under the status bar; the base screen's
// configureTopBar() is configure() with its kind, where the buttons go and the screen's taps.
// The bar also keeps the module's colour it was painted for (navColor), which the screen's tips
// and themed controls take.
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
    // Where configure() puts the buttons: in the bar, or on the host beside it.
    enum class ButtonPlace { InBar, InHost };
    // What the buttons do when tapped.
    struct Taps {
        std::function<void(ui::Button *)> left;
        std::function<void(ui::Button *)> right;
    };
    // A configured title: nothing, a text or a packaged image.
    using Title = std::variant<std::monostate, QString, ui::Image>;

    // The screen's view, which holds the bar.
    void setHost(ui::View *host) { m_host = host; }
    ui::View *host() const { return m_host.data(); }
    // What the buttons configure() and addButtons() add do when tapped.
    void setTaps(Taps taps) { m_taps = std::move(taps); }

    double height() const { return m_height; }
    double contentsHeight() const { return m_contentsHeight; }
    double titleMaxWidth() const { return m_titleMaxWidth; }
    void setTitleMaxWidth(double width) { m_titleMaxWidth = width; }

    // Builds the bar of `kind` unless the host has one (below `below` when that is the host's
    // child), adds the buttons at `place` unless they are there, and the title label unless the
    // bar has a title. With `root` given, the left button shows only below the root screen and
    // the right one only on it.
    void configure(Kind kind, ButtonPlace place, ui::View *below, std::optional<bool> root);
    // The two buttons at `place`, as configure() adds them.
    void addButtons(ButtonPlace place);
    // The left button shows below the root screen, the right one on it.
    void showButtonsByDepth(bool root);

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
    ui::Button *leftButton() const { return button(Side::Left); }
    ui::Button *rightButton() const { return button(Side::Right); }
    // Sets both images of the side's button, inset as the bar's own images are, and shows it.
    void resetButton(Side side, const ui::Image &normal, const ui::Image &highlighted);
    // As resetButton, the image filling the button.
    void resetButtonFilled(Side side, const ui::Image &normal, const ui::Image &highlighted);
    // The buttons of a module's configured kinds. On a root screen: none hides the button, the
    // weather widget's button shows no image (the widget lies on it), menu, back, member and
    // settings show their images, a kind without a meaning leaves the button as it is. Below the
    // root the left button is back and the right one hidden.
    void showButtonKinds(LeftButtonKind left, RightButtonKind right, bool root);
    // The right button's member images, or a picture of the member in a circle.
    void showUserImages();
    void showAvatar(const QImage &avatar);
    static void showAvatar(ui::Button *button, const QImage &avatar);
    // A red dot on the right button for new messages (one, however often it is asked for).
    void showNewMessageDot();
    // The dot once shown, or nullptr.
    ui::View *newMessageDot() const { return m_newMessageDot.data(); }

    // The title slot while it is in the bar.
    ui::View *titleSlot() const;
    // The title slot as a label (nullptr when the slot is a picture or a view, or there is none).
    ui::Label *titleText() const;
    // The title slot while it is anywhere in the host's tree (a title label may stand on the host).
    ui::View *titleSlotInHost() const;
    // The title label in the bar: the slot (nullptr when the slot is no label), else a new one.
    ui::Label *titleLabel(double contentsHeight);
    ui::Label *titleLabel() { return titleLabel(m_contentsHeight); }
    // A new title label on `container` (the bar or the screen's view), sized to the bar, or to
    // the host's width and `barHeight` without one.
    ui::Label *addTitleLabel(ui::View *container, double contentsHeight, double barHeight);
    // A title label in the bar, else one on the host under the bar's height.
    ui::Label *titleLabelInHost();
    // Text: measured on one unbounded line and centred, at most `maxWidth` wide; a slot that is no
    // label gives way to one. Nothing without a slot.
    void setTitle(const QString &title, double maxWidth, double contentsHeight);
    void setTitle(const QString &title) { setTitle(title, m_titleMaxWidth, m_contentsHeight); }
    void setTitle(const ui::Image &image) { setTitle(image, m_contentsHeight); }
    void setTitle(ui::Button *button) { setTitleButton(button); }
    void setTitle(ui::View *titleView) { setTitleOwnView(titleView); }
    // A text or a picture as above; nothing leaves the title as it is.
    void setTitle(const Title &title);
    // The title a module configures: its packaged title picture, else its title text.
    static Title titleOf(const ModuleChrome::Title &title);
    static Title moduleTitle(const QString &moduleId);
    // A button as the title, unless the title is a button already.
    void setTitleButton(ui::Button *button);
    // A view as the title, unless the title is a view of the screen's already (a label or a
    // picture gives way); a button goes through setTitleButton.
    void setTitleOwnView(ui::View *titleView);
    // A packaged picture, 132 x 34 in the middle of the bar's contents.
    void setTitle(const ui::Image &image, double contentsHeight);
    // A view of the screen's, centred, below the title anchor when the bar holds one.
    void setTitleView(ui::View *titleView, double contentsHeight);
    // The subtitle label the screen placed in the bar, or nullptr.
    ui::Label *subtitleLabel() const;
    void setSubtitleLabel(ui::Label *label);
    // Sets the subtitle label's text, its right edge 20 points in from the host's.
    void setSubtitle(const QString &subtitle);
    QString subtitle() const { return m_subtitleText; }
    // A view of the screen's in the bar that a title view stays under.
    void setTitleAnchor(ui::View *anchor) { m_titleAnchor = anchor; }

    // The bar's background from a configured background or from a colour; a blurred navigation
    // bar is translucent and takes the colour without its alpha.
    void setBackground(const ConfiguredBackground &background, bool isBlur);
    void setBackground(const QColor &colour, bool isBlur);
    // A module's bar colours: its own bar background, else the theme's (the theme bar background
    // when it names a colour or a picture, else the theme's main colour). Both take the module's
    // colour (takeColours).
    void paint(const ModuleChrome &chrome);
    void paintTheme(const ModuleChrome &chrome);
    // Keeps the module's colour and its text without painting.
    void takeColours(const ModuleChrome &chrome);
    QColor navColor() const { return m_navColor; }
    QString navColorString() const { return m_navColorString; }

    // A packaged image at its point size (null when missing).
    static ui::Image packagedImage(const QString &name);
    // A packaged image redrawn at 44 x 44 points, as the bar's buttons show them.
    static ui::Image buttonImage(const QString &name);
    static void setButtonImages(ui::Button *button, const ui::Image &normal, const ui::Image &highlighted);
    // A configured background on any view: a stretched picture becomes its layer contents, a
    // tiled one its pattern, else a colour.
    static void paintBackground(ui::View *view, const ConfiguredBackground &background);

private:
    bool inHost(const ui::View *view) const;
    void clearTitleSlot();
    void setButtonImagesShown(Side side, const ui::Image &normal, const ui::Image &highlighted, bool keepInsets);

    QPointer<ui::View> m_host;
    QPointer<ui::View> m_bar;
    QPointer<ui::View> m_titleSlot;
    QPointer<ui::Button> m_left;
    QPointer<ui::Button> m_right;
    QPointer<ui::View> m_subtitle;
    QPointer<ui::View> m_titleAnchor;
    QPointer<ui::View> m_newMessageDot;
    Taps m_taps;
    QString m_subtitleText;
    QColor m_navColor;
    QString m_navColorString;
    double m_height { 64 };
    double m_contentsHeight { 44 };
    double m_titleMaxWidth { 0 };
};
