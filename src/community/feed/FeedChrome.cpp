/*
 * Builds and restyles the views around the community feed's table as free functions that keep no
 * state. Each make function creates a view tree with its frames, colours and pictures and returns
 * it. The caller adds that tree to a screen and keeps the pointers. The dress and place functions
 * restyle views already made, so a caller can switch between the shadowed look over the header and
 * the plain look on the opaque bar. Taps arrive as std::function callbacks stored on the buttons,
 * and the order menu hands back the tapped row, whose tag says which order it stands for.
 */
#include "community/feed/FeedChrome.h"

#include "community/common/CommunityCellKit.h"
#include "community/common/ParallaxHeaderView.h"
#include "community/feed/SeekHelpTableViewCell.h"

#include "widgets/KWCoveredTableView.h"

#include "shell/TopBar.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/tables/TableView.h"
#include "platform/text/Font.h"
#include "platform/views/Animation.h"
#include "platform/views/View.h"

#include <QtCore/QPointer>

using community::cells::packaged;

namespace communityfeed::chrome {

namespace {

namespace colour {
// The dimmed area over the feed while the sections panel shows.
inline QColor dimmedArea() { return QColor::fromRgbF(0, 0, 0, 0.5); }
// Opaque grey behind the sections panel; the rule colour below is shared by the order menu's
// border, its divider line and the sections list's border.
inline const QColor kPanel { 0xee, 0xee, 0xee };
inline const QColor kRule { 0xd2, 0xd2, 0xd2 };
inline const QColor kSealedCircle { 0xa0, 0xa0, 0xa0 };
} // namespace colour

// The menu rows carry the header's own order tags, so one handler can read the order from a header
// button or a menu row alike.
constexpr int kLastReplyOrderTag = ParallaxHeaderView::LastReplyOrderTag;
constexpr int kNewestOrderTag = ParallaxHeaderView::NewestOrderTag;

} // namespace

// The label draws with this font and its width is measured with it too, so the measured placement
// matches what is drawn.
QFont titleFont()
{
    return ui::Font::boldSystemFont(20);
}

ui::Button *makeTopButton(double barHeight, double x, const QString &image, std::function<void()> action)
{
    // The y puts the button's bottom edge on the bar's bottom: with a 64-point bar the 44-point
    // button spans y 20 to 64.
    auto *button = new ui::Button(QRectF(x, barHeight - kTopButtonSide, kTopButtonSide, kTopButtonSide));
    // An empty name leaves the button without a picture; the member button is made this way
    // because its picture lies in a separate image view underneath.
    if (!image.isEmpty())
        button->setImage(packaged(image));
    button->onTouchUpInside = std::move(action);
    return button;
}

ui::ImageView *makeMemberPicture(double x, double barHeight)
{
    auto *avatar = new ui::ImageView(QRectF(0, 0, kMemberPictureSide, kMemberPictureSide));
    // Centring on the button's centre puts the 22-point picture in the middle of the 44-point
    // button: x 200 in a 64 bar gives centre (222, 42).
    avatar->setCenter(QPointF(x + kTopButtonSide / 2, barHeight - kTopButtonSide / 2));
    return avatar;
}

void dressMemberPicture(ui::ImageView *avatar, ui::Button *memberButton, bool plain, bool signedIn)
{
    // Over the header the member is a shadowed silhouette in a circle; on the opaque bar a plain one.
    avatar->setImage(packaged(plain ? QStringLiteral("sqUser.png") : QStringLiteral("sqUser_shadow.png")));
    // Over the header the picture is always a clipped circle; on the plain bar only while signed
    // in, so a signed-out plain picture stays square.
    avatar->setClipsToBounds(!plain || signedIn);
    avatar->setCornerRadius(!plain || signedIn ? kMemberPictureSide / 2 : 0);
    // The button's image is cleared first, so leaving the shadowed signed-in look leaves no stale
    // frame on the button.
    memberButton->setImage(ui::Image());
    if (!signedIn)
        return;
    // While signed in this placeholder shows until the caller's request for the member's own
    // picture replaces it.
    avatar->setImage(packaged(SeekHelpTableViewCell::kAvatarPlaceholder));
    if (!plain)
        memberButton->setImage(packaged(QStringLiteral("sq_nav_user_shaow.png")));
}

// The title lies in the bar, so it shows and answers only as far as the bar's alpha lets it.
Title makeTitle(double barHeight)
{
    Title title;
    // Starts hidden; the 10-point width is only a start, since placeTitle sets the real frame once
    // a name comes.
    title.button = new ui::Button(QRectF(45, barHeight - 37, 10, TitlePlacement::kHeight));
    title.button->setHidden(true);
    title.label = new ui::Label(QRectF(0, 0, 0, TitlePlacement::kHeight));
    title.label->setFont(titleFont());
    title.label->setTextColor(Qt::white);
    title.label->setBackgroundColor(Qt::transparent);
    // The label lies inside the button, so taps on the name reach the button.
    title.button->addSubview(title.label);
    return title;
}

void placeTitle(ui::Button *button, ui::Label *label, ui::View *menu, const QString &name, const TitlePlacement &placement)
{
    label->setFrame(QRectF(0, 0, placement.labelWidth, TitlePlacement::kHeight));
    button->setFrame(placement.button);
    // An empty name hides the button and clears both arrow images, so nothing in the bar answers
    // taps.
    const bool shown = !name.isEmpty();
    button->setHidden(!shown);
    button->setImage(shown ? packaged(QStringLiteral("sq_nav_sanjiaoxing.png")) : ui::Image());
    button->setImage(shown ? packaged(QStringLiteral("sq_nav_sanjiaoxing_select.png")) : ui::Image(), ui::ControlStateSelected);
    // The arrow is pushed right past the text: its left inset is the label width plus 2, so a
    // 120-point label puts it at 122.
    button->setImageEdgeInsets(ui::EdgeInsets { 18, placement.labelWidth + 2, 5, 0 });
    menu->setFrame(placement.menu);
}

ui::View *makeOrderMenu(double barHeight, const QString &lastReplyTitle, const QString &newestTitle,
                        std::function<void(ui::Button *row)> picked)
{
    // Hangs just under the bar at x 45, hidden until the title button toggles it.
    auto *menu = new ui::View(QRectF(QPointF(45, barHeight), TitlePlacement::kMenuSize));
    menu->setBackgroundColor(Qt::white);
    menu->setBorderWidth(0.5);
    menu->setBorderColor(colour::kRule);
    menu->setHidden(true);
    // Row 0 is last reply and row 1 newest; each row's top is i times the row height, so 0 and 35.
    const std::pair<int, QString> rows[] = { { kLastReplyOrderTag, lastReplyTitle }, { kNewestOrderTag, newestTitle } };
    for (int i = 0; i < 2; ++i) {
        auto *row = new ui::Button(QRectF(0, i * kOrderRowHeight, TitlePlacement::kMenuSize.width(), kOrderRowHeight));
        row->setTag(rows[i].first);
        row->setImage(packaged(QStringLiteral("sq_nav_gou.png")), ui::ControlStateSelected);
        row->setImageEdgeInsets(ui::EdgeInsets { 12.5, 90, 12.5, 8 });
        auto *label = new ui::Label(QRectF(10, 0, 80, kOrderRowHeight));
        label->setText(rows[i].second);
        label->setFont(ui::Font::systemFont(12));
        label->setBackgroundColor(Qt::transparent);
        row->addSubview(label);
        // The last-reply row starts checked until checkOrder changes it.
        row->setSelected(rows[i].first == kLastReplyOrderTag);
        // The row pointer is captured by value, so the callback tells the handler which row was
        // tapped.
        ui::Button *tapped = row;
        row->onTouchUpInside = [picked, tapped] { picked(tapped); };
        menu->addSubview(row);
    }
    // A half-point line at y 35 divides the two rows.
    auto *rule = new ui::View(QRectF(0, kOrderRowHeight, TitlePlacement::kMenuSize.width(), 0.5));
    rule->setBackgroundColor(colour::kRule);
    menu->addSubview(rule);
    return menu;
}

void checkOrder(ui::View *menu, bool newest)
{
    // Rows are found by their order tags; a tag with no view, or with a view that is not a button,
    // is skipped, and the two rows otherwise get opposite selection.
    if (auto *row = qobject_cast<ui::Button *>(menu->viewWithTag(kLastReplyOrderTag)))
        row->setSelected(!newest);
    if (auto *row = qobject_cast<ui::Button *>(menu->viewWithTag(kNewestOrderTag)))
        row->setSelected(newest);
}

LeftButtonLook leftButtonLook(LeftButtonKind kind, bool plain)
{
    // Fields are change, hide, normal picture and pressed picture.
    switch (kind) {
    case LeftButtonKind::None:
        // A module without a left button keeps none: an empty one would take the title's taps.
        return { true, true, {}, {} };
    case LeftButtonKind::Weather:
        // The weather widget lies on the button.
        return { true, false, {}, {} };
    case LeftButtonKind::Menu:
        return { true, false,
                 packaged(plain ? QStringLiteral("bv_nav_menu_nor.png") : QStringLiteral("bv_nav_menu_nor_shadow.png")), {} };
    case LeftButtonKind::Back:
        // The plain back button has its own pressed picture; the shadowed one uses the same
        // picture for both states.
        if (plain)
            return { true, false, TopBar::buttonImage(QStringLiteral("bv_nav_back_nor")),
                     TopBar::buttonImage(QStringLiteral("bv_nav_back_pre")) };
        return { true, false, TopBar::buttonImage(QStringLiteral("bv_nav_back_shadow")),
                 TopBar::buttonImage(QStringLiteral("bv_nav_back_shadow")) };
    case LeftButtonKind::Other:
        break;
    }
    // Other, and any value the switch does not name, gives change false, so the caller leaves the
    // left button as it is.
    return { false, false, {}, {} };
}

SectionsPanelViews makeSectionsPanel(const QSizeF &size, std::function<void()> dismiss)
{
    const double W = size.width();
    auto *overlay = new ui::Button(QRectF(QPointF(0, 0), size));
    overlay->setBackgroundColor(colour::dimmedArea());
    // Starts fully transparent; slideSectionsPanel fades it in, and a tap anywhere on the dimmed
    // area runs dismiss.
    overlay->setAlpha(0);
    overlay->onTouchUpInside = std::move(dismiss);

    // The panel starts zero high at the overlay's bottom edge, out of sight; the caller sizes it
    // and sliding moves its top.
    auto *panel = new ui::View(QRectF(0, overlay->height(), W, 0));
    panel->setBackgroundColor(colour::kPanel);
    overlay->addSubview(panel);
    // A y of -28 makes the 56-point logo stand half above the panel's top edge.
    auto *logo = new ui::ImageView(QRectF(W / 2 - 28, -28, 56, 56));
    logo->setImage(packaged(QStringLiteral("sq_ban_logo.png")));
    panel->addSubview(logo);
    // Half a point wider on each side, so the list's side borders fall just outside the panel's
    // edges.
    auto *list = new ui::TableView(QRectF(-0.5, SectionsPanel::kListTop, W + 1, 0));
    list->setBackgroundColor(Qt::white);
    list->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    list->setBorderWidth(0.5);
    list->setBorderColor(colour::kRule);
    panel->addSubview(list);
    return { overlay, panel, list };
}

void slideSectionsPanel(ui::Button *overlay, ui::View *panel, bool show, double seconds)
{
    // Weak pointers let the animation block do nothing if either view is gone by the time it runs.
    QPointer<ui::Button> dim(overlay);
    QPointer<ui::View> slide(panel);
    ui::animate(seconds, [dim, slide, show] {
        if (!dim || !slide)
            return;
        dim->setAlpha(show ? 1 : 0);
        QRectF frame = slide->frame();
        // Shown, the panel's bottom meets the overlay's bottom; hidden, its top does. With a 600
        // overlay and a 300 panel the top is 300 shown and 600 hidden.
        frame.moveTop(show ? dim->height() - frame.height() : dim->height());
        slide->setFrame(frame);
    });
}

KWCoveredTableView *makeFeedTable(const QSizeF &size, double topCover, const QColor &bottomCover)
{
    auto *table = new KWCoveredTableView(QRectF(QPointF(0, 0), size));
    // The top cover matches the bar's bottom, so the first rows start under the bar; the bottom
    // cover starts zero high.
    table->setTopCoverHeight(topCover);
    table->setBottomCoverHeight(0);
    table->setBottomCoverColor(bottomCover);
    table->setShowBottom(true);
    table->setShowTop(true);
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setScrollsToTop(false);
    table->setRefreshCircleColor(Qt::transparent);
    return table;
}

void showCommunityName(ParallaxHeaderView *header, const QString &name, const QString &topicCount)
{
    const ui::ImageView *avatar = header->sqView();
    ui::Label *nameLabel = header->sqNameLabel();
    nameLabel->setText(name);
    // sizeToFit runs before placing so the height is known; the name sits 10 points right of the
    // avatar, centred on its vertical centre.
    nameLabel->sizeToFit();
    nameLabel->setOrigin(QPointF(avatar->frame().right() + 10, avatar->center().y() - nameLabel->height() / 2));
    ui::Label *topics = header->sqTextLabel();
    // The count is appended as given to a fixed prefix, with no number formatting.
    topics->setText(QStringLiteral("话题%1").arg(topicCount));
    topics->sizeToFit();
    // The topic label is chained 10 points after the name and centred on the name's line.
    topics->setOrigin(QPointF(nameLabel->frame().right() + 10, nameLabel->center().y() - topics->height() / 2));
}

ui::ImageView *makeSealedCover(const QSizeF &size, const QString &text)
{
    const double W = size.width();
    const double H = size.height();
    auto *cover = new ui::ImageView(QRectF(0, 0, W, H));
    cover->setBackgroundColor(Qt::white);
    // Interaction is on so the cover takes every tap and nothing under it is reachable.
    cover->setUserInteractionEnabled(true);
    auto *circle = new ui::View(QRectF(0, 0, 200, 200));
    // The circle is centred 20 points above the middle: in a 400-high view its centre is at y 180,
    // its bottom at 280, and the label below centres at 320.
    circle->setCenter(QPointF(W / 2, H / 2 - 20));
    circle->setBackgroundColor(colour::kSealedCircle);
    circle->setCornerRadius(100);
    cover->addSubview(circle);
    auto *picture = new ui::ImageView(QRectF(0, 0, 100, 118));
    picture->setImage(packaged(QStringLiteral("black_tip_pander.png")));
    picture->setCenter(circle->center());
    cover->addSubview(picture);
    auto *label = new ui::Label(QRectF(0, 0, 200, 26));
    label->setText(text);
    label->setFont(ui::Font::boldSystemFont(22));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(Qt::transparent);
    label->setCenter(QPointF(W / 2, circle->frame().bottom() + 40));
    cover->addSubview(label);
    return cover;
}

} // namespace communityfeed::chrome
