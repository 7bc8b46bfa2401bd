#pragma once

#include "community/common/CommunityCellKit.h"

#include "shell/ModuleChrome.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <vector>

namespace ui {
class Button;
class ImageView;
class Label;
class View;
} // namespace ui

// The community feed's top bar contents: the member, sections and compose buttons beside the bar
// (on the screen's view), the community name in the bar with its order menu under it, and the
// two looks of the pictures: shadowed over the header, plain on the opaque bar. The screen keeps
// the bar itself and its left button.
class FeedTopBar {
public:
    enum class Style { Unset, Shadow, Plain };

    struct Actions {
        std::function<void()> member;
        std::function<void()> sections;
        std::function<void()> compose;
        std::function<void()> title;
        std::function<void(ui::Button *row)> order;
    };

    // The member's picture is asked through `pictures`.
    explicit FeedTopBar(community::cells::CellPictures &pictures) : m_pictures(pictures) {}

    // Makes the contents for `bar` on `view`; the pictures take their look with the first style.
    void build(ui::View *view, ui::View *bar, const QString &lastReplyTitle, const QString &newestTitle, Actions actions);

    // Gives the pictures the look of `style`; they change only when the style does (a scroll
    // inside one style keeps them) unless forced. True when the look was applied.
    bool setStyle(Style style, bool force);
    Style style() const { return m_style; }
    // The member picture again for the look shown (the member signed in or out).
    void showMemberPicture();

    // Shows the community name and places the title and its menu for the module's left button.
    void setTitle(const QString &name, double W, double H, LeftButtonKind left);
    void toggleMenu();
    void closeMenu();
    void checkOrder(bool newest);
    // The contents that lie on the screen's view, from the bottom up.
    std::vector<ui::View *> viewsOnScreen() const;

    ui::ImageView *memberPicture() const { return m_memberPicture; }
    ui::Button *memberButton() const { return m_memberButton; }
    ui::Button *sectionsButton() const { return m_sectionsButton; }
    ui::Button *composeButton() const { return m_composeButton; }
    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::Button *titleButton() const { return m_titleButton; }
    ui::View *orderMenu() const { return m_orderMenu; }

private:
    community::cells::CellPictures &m_pictures;
    Style m_style { Style::Unset };
    QPointer<ui::ImageView> m_memberPicture;
    QPointer<ui::Button> m_memberButton;
    QPointer<ui::Button> m_sectionsButton;
    QPointer<ui::Button> m_composeButton;
    QPointer<ui::Label> m_titleLabel;
    QPointer<ui::Button> m_titleButton;
    QPointer<ui::View> m_orderMenu;
};
