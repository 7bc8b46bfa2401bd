#include "media/MediaRegistration.h"

#include "media/DetailsVodViewController.h"
#include "media/DetailsImageViewController.h"
#include "media/DetailVoteViewController.h"

#include "shell/ScreenRegistry.h"

void registerMediaScreens()
{
    ScreenRegistry &registry = ScreenRegistry::shared();
    registry.registerScreen(QStringLiteral("DetailsVodViewController"), [] { return new DetailsVodViewController; });
    registry.registerScreen(QStringLiteral("DetailsImageViewController"), [] { return new DetailsImageViewController; });
    registry.registerScreen(QStringLiteral("DetailVoteViewController"), [] { return new DetailVoteViewController; });
}
