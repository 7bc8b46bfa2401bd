/*
 * Registers six settings screens with the shared registry, each under its class name with a
 * factory that builds a fresh instance every time the name is asked for.
 */
#include "settings/SettingsRouteScreens.h"

#include "settings/AboutUsViewController.h"
#include "settings/BVSettingViewController.h"
#include "settings/SubscibeViewController.h"
#include "settings/CollectViewController.h"
#include "settings/FeedbackViewController.h"
#include "settings/SetBgImageViewController.h"

#include "shell/ScreenRegistry.h"

void registerSettingsRouteScreens()
{
    ScreenRegistry &registry = ScreenRegistry::shared();
    registry.registerScreen(QStringLiteral("AboutUsViewController"), [] { return new AboutUsViewController; });
    registry.registerScreen(QStringLiteral("SubscibeViewController"), [] { return new SubscibeViewController; });
    registry.registerScreen(QStringLiteral("CollectViewController"), [] { return new CollectViewController; });
    registry.registerScreen(QStringLiteral("FeedbackViewController"), [] { return new FeedbackViewController; });
    registry.registerScreen(QStringLiteral("SetBgImageViewController"), [] { return new SetBgImageViewController; });
    // Unlike the others, this screen is built with the argument 0.
    registry.registerScreen(QStringLiteral("BVSettingViewController"), [] { return new BVSettingViewController(0); });
}
