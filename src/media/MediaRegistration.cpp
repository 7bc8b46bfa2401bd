#include "media/MediaRegistration.h"

#include "media/DetailsVodViewController.h"
#include "media/DetailsImageViewController.h"
#include "media/DetailVoteViewController.h"
#include "media/ShowFullImageViewController.h"

#include "media/KWMoviePlayerViewController.h"

#include "shell/AppDelegate.h"
#include "shell/KWNavigationController.h"
#include "shell/ScreenRegistry.h"
#include "shell/ShellServices.h"

#include "platform/View.h"

void presentFullScreenMoviePlayer(const QUrl &url, const QString &title)
{
    AppDelegate *app = AppDelegate::shared();
    ui::NavigationController *navigation = app ? app->bvAppNavigation() : nullptr;
    if (!navigation)
        return;
    auto *player = new KWMoviePlayerViewController(navigation->view()->bounds(), url, 1, nullptr);
    player->alwaysHideComment(true);
    player->alwaysHideShare(true);
    player->setContentTitle(title);
    navigation->presentViewController(player, true);
}

void registerMediaScreens()
{
    ScreenRegistry &registry = ScreenRegistry::shared();
    registry.registerScreen(QStringLiteral("DetailsVodViewController"), [] { return new DetailsVodViewController; });
    registry.registerScreen(QStringLiteral("DetailsImageViewController"), [] { return new DetailsImageViewController; });
    registry.registerScreen(QStringLiteral("DetailVoteViewController"), [] { return new DetailVoteViewController; });
    ShellServices::shared().presentMoviePlayer = presentFullScreenMoviePlayer;
    ShellServices::shared().showFullImage = [](ui::View *view, const QStringList &urls, int index,
                                               const QColor &marker) -> ui::View * {
        return ShowFullImageViewController::showOver(view, urls, index, marker);
    };
}
