/*
 * Makes and keeps the feed's top bar contents and switches them between two looks. build must run
 * first: it creates the member picture and three buttons on the screen's view, the title in the
 * bar and the order menu, keeping each in a QPointer so later calls skip views already destroyed.
 * setStyle swaps the sections and compose pictures and re-dresses the member picture, whose own
 * image is asked through the shared CellPictures only while a member token exists. setTitle
 * measures the name and places title and menu; toggleMenu and closeMenu keep the menu's visibility
 * tied to the title button's selected state.
 */
#include "community/feed/FeedTopBar.h"

#include "community/feed/CommunityFeedState.h"
#include "community/feed/FeedChrome.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/storage/UserDefaults.h"
#include "platform/views/View.h"

using community::cells::packaged;
namespace chrome = communityfeed::chrome;

void FeedTopBar::build(ui::View *view, ui::View *bar, const QString &lastReplyTitle, const QString &newestTitle, Actions actions)
{
    const double W = view->width();
    const double H = bar->height();
    // The picture is added before the member button at the same x, so the button, made without a
    // picture, lies over it and takes its taps.
    m_memberPicture = chrome::makeMemberPicture(W - 132, H);
    view->addSubview(m_memberPicture);
    const auto topButton = [view, H](double x, const QString &image, std::function<void()> action) {
        ui::Button *button = chrome::makeTopButton(H, x, image, std::move(action));
        view->addSubview(button);
        return button;
    };
    // Buttons start 132, 88 and 44 points from the right edge and are 44 wide, so the three abut:
    // with W 375 they start at 243, 287 and 331.
    m_memberButton = topButton(W - 132, QString(), std::move(actions.member));
    m_sectionsButton = topButton(W - 88, QStringLiteral("sq_nav_bankuai_shaow.png"), std::move(actions.sections));
    m_composeButton = topButton(W - 44, QStringLiteral("sq_nav_post_shaow.png"), std::move(actions.compose));

    const chrome::Title title = chrome::makeTitle(H);
    m_titleButton = title.button;
    m_titleLabel = title.label;
    m_titleButton->onTouchUpInside = std::move(actions.title);
    // The title lies in the bar and follows the bar's alpha; the other contents lie on the view
    // beside it.
    bar->addSubview(m_titleButton);

    m_orderMenu = chrome::makeOrderMenu(H, lastReplyTitle, newestTitle, std::move(actions.order));
    view->addSubview(m_orderMenu);
}

bool FeedTopBar::setStyle(Style style, bool force)
{
    // The result tells callers whether a look was applied, which is what lets the left button
    // restyle only on a real change.
    if (style == m_style && !force)
        return false;
    m_style = style;
    const bool plain = style == Style::Plain;
    // Runs after m_style is set because the member picture's look is read from it.
    showMemberPicture();
    if (m_sectionsButton)
        m_sectionsButton->setImage(packaged(plain ? QStringLiteral("sq_nav_bankuai.png") : QStringLiteral("sq_nav_bankuai_shaow.png")));
    if (m_composeButton)
        m_composeButton->setImage(packaged(plain ? QStringLiteral("sq_nav_post.png") : QStringLiteral("sq_nav_post_shaow.png")));
    return true;
}

void FeedTopBar::showMemberPicture()
{
    ui::ImageView *avatar = m_memberPicture;
    if (!avatar || !m_memberButton)
        return;
    // Signed in means only a non-empty member token.
    const bool signedIn = !CommunityFeedState::memberToken().isEmpty();
    chrome::dressMemberPicture(avatar, m_memberButton, m_style == Style::Plain, signedIn);
    if (!signedIn) {
        // Signed out, the picture is handed to forget and keeps the silhouette just dressed.
        m_pictures.forget(avatar);
        return;
    }
    // The reply may come after the view is gone, and the weak pointer makes it a no-op then; the
    // address is read from the stored header_url default on each call.
    QPointer<ui::ImageView> target(avatar);
    m_pictures.request(avatar, platform::UserDefaults::standard().stringForKey(QStringLiteral("header_url")),
                       [target](const QImage &image, bool) {
                           if (target)
                               target->setImage(ui::Image(image));
                       });
}

void FeedTopBar::setTitle(const QString &name, double W, double H, LeftButtonKind left)
{
    if (!m_titleButton || !m_titleLabel)
        return;
    m_titleLabel->setText(name);
    // Measured with the label's own font, so the placement fits the drawn text.
    const communityfeed::TitlePlacement placement =
        communityfeed::TitlePlacement::place(community::cells::lineWidth(name, chrome::titleFont()), W, H, left);
    chrome::placeTitle(m_titleButton, m_titleLabel, m_orderMenu, name, placement);
}

void FeedTopBar::toggleMenu()
{
    // The menu's visibility follows the button's new selected state, so the two agree after every
    // toggle.
    m_titleButton->setSelected(!m_titleButton->isSelected());
    m_orderMenu->setHidden(!m_titleButton->isSelected());
}

void FeedTopBar::closeMenu()
{
    if (m_orderMenu)
        m_orderMenu->setHidden(true);
    if (m_titleButton)
        m_titleButton->setSelected(false);
}

void FeedTopBar::checkOrder(bool newest)
{
    chrome::checkOrder(m_orderMenu, newest);
}

std::vector<ui::View *> FeedTopBar::viewsOnScreen() const
{
    // Listed bottom to top, the order in which the sealed cover raises them; destroyed views come
    // back as null.
    return { m_memberPicture.data(), m_memberButton.data(), m_sectionsButton.data(), m_composeButton.data(), m_orderMenu.data() };
}
