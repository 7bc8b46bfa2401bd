/*
 * Wires the media screens into the shell. registerMediaScreens registers three detail screens by
 * name with the ScreenRegistry and fills two ShellServices hooks: one presents the full-screen
 * movie player, the other shows images over a view.
 */
#include "media/MediaRegistration.h"

#include "media/DetailsVodViewController.h"
#include "media/DetailsImageViewController.h"
#include "media/DetailVoteViewController.h"
#include "media/ShowFullImageViewController.h"

#include "media/KWMoviePlayerViewController.h"

#include "shell/KWNavigationController.h"
#include "shell/Navigator.h"
#include "shell/ScreenRegistry.h"
#include "shell/ScreenRoute.h"
#include "shell/ShellServices.h"

#include "platform/views/View.h"

void presentFullScreenMoviePlayer(const QUrl &url, const QString &title)
{
    ui::NavigationController *navigation = Navigator::appNavigation();
    // With no root navigation controller there is nothing to present on, so the call does nothing.
    if (!navigation)
        return;
    // Style 1 is full screen. It is sized to the navigation view's bounds and given no embedding
    // host.
    auto *player = new KWMoviePlayerViewController(navigation->view()->bounds(), url, 1, nullptr);
    player->alwaysHideComment(true);
    player->alwaysHideShare(true);
    player->setContentTitle(title);
    Navigator::show(player, navigation, ScreenRoute::Presentation::Present);
}

void registerMediaScreens()
{
    ScreenRegistry &registry = ScreenRegistry::shared();
    registry.registerScreen<DetailsVodViewController>(QStringLiteral("DetailsVodViewController"));
    registry.registerScreen<DetailsImageViewController>(QStringLiteral("DetailsImageViewController"));
    registry.registerScreen<DetailVoteViewController>(QStringLiteral("DetailVoteViewController"));
    // Only stored here. The player is built each time ShellServices' presentMoviePlayer hook is
    // invoked.
    ShellServices::shared().presentMoviePlayer = presentFullScreenMoviePlayer;
    ShellServices::shared().showFullImage = [](ui::View *view, const QStringList &urls, int index,
                                               const QColor &marker) -> ui::View * {
        return ShowFullImageViewController::showOver(view, urls, index, marker);
    };
}
