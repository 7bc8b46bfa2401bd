#pragma once

#include "community/feed/CommunityFeed.h"

#include "shell/ModuleChrome.h"

#include "platform/images/Image.h"

#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>

#include <functional>

class KWCoveredTableView;
class ParallaxHeaderView;

namespace ui {
class Button;
class ImageView;
class Label;
class TableView;
class View;
} // namespace ui

// The views around a community feed's table, made and dressed without the screen: the member,
// sections and compose buttons beside the top bar, the community name with its order menu, the
// left button's pictures, the sections panel under its dimmed overlay and the sealed cover. The
// feed screen keeps them, places them and wires their taps.
namespace communityfeed::chrome {

inline constexpr double kTopButtonSide = 44;
inline constexpr double kMemberPictureSide = 22;
inline constexpr double kOrderRowHeight = 35;

QFont titleFont();

// A 44-point button standing on the bottom edge of a bar `barHeight` high, at x, with its picture.
ui::Button *makeTopButton(double barHeight, double x, const QString &image, std::function<void()> action);
// The member's picture, centred on the member button at x in a bar `barHeight` high.
ui::ImageView *makeMemberPicture(double x, double barHeight);
// The member picture for the bar's look (`plain` on the opaque bar) while signed in or not; the
// member button carries the shadowed frame over the header. The member's own picture is asked
// by the caller while signed in.
void dressMemberPicture(ui::ImageView *avatar, ui::Button *memberButton, bool plain, bool signedIn);

// The community name in the bar: a button holding its label, hidden until a name comes.
struct Title {
    ui::Button *button { nullptr };
    ui::Label *label { nullptr };
};
Title makeTitle(double barHeight);
// Shows `name` in the title where `placement` says, the order menu under it.
void placeTitle(ui::Button *button, ui::Label *label, ui::View *menu, const QString &name, const TitlePlacement &placement);

// The order menu under the title: one row per order, tagged as the header's order buttons are,
// the one shown checked.
ui::View *makeOrderMenu(double barHeight, const QString &lastReplyTitle, const QString &newestTitle,
                        std::function<void(ui::Button *row)> picked);
void checkOrder(ui::View *menu, bool newest);

// The left button's pictures for the module's kind of left button and the bar's look.
struct LeftButtonLook {
    bool change { true }; // false: the button keeps what it shows
    bool hide { false };
    ui::Image normal;
    ui::Image pressed;
};
LeftButtonLook leftButtonLook(LeftButtonKind kind, bool plain);

// The sections panel: the dimmed overlay (a tap on it closes the panel), the panel below its
// bottom edge, the logo and the list of sections.
struct SectionsPanelViews {
    ui::Button *overlay { nullptr };
    ui::View *panel { nullptr };
    ui::TableView *list { nullptr };
};
SectionsPanelViews makeSectionsPanel(const QSizeF &overlay, std::function<void()> dismiss);
// Slides the panel up (the overlay dimming in) or down over `seconds`.
void slideSectionsPanel(ui::Button *overlay, ui::View *panel, bool show, double seconds);

// The feed's covered table, `size` large: both refresh ends, a clear background, no separators,
// no scrolling to the top, the top cover `topCover` high and the bottom cover in `bottomCover`.
KWCoveredTableView *makeFeedTable(const QSizeF &size, double topCover, const QColor &bottomCover);
// The community's name and its number of topics beside the header's avatar.
void showCommunityName(ParallaxHeaderView *header, const QString &name, const QString &topicCount);

// The cover of a sealed community, `size` large, saying `text`; nothing under it is reachable.
ui::ImageView *makeSealedCover(const QSizeF &size, const QString &text);

} // namespace communityfeed::chrome
