/*
 * Registers the eight settings screens with the shared screen registry by name. Two of them take a
 * parameter set from the caller, and the other six are built with no parameters.
 */
#include "settings/SettingsRegistration.h"

#include "settings/AboutUsViewController.h"
#include "settings/BVReportViewController.h"
#include "settings/BVSettingViewController.h"
#include "settings/CollectViewController.h"
#include "settings/FeedbackViewController.h"
#include "settings/SetBgImageViewController.h"
#include "settings/SettingViewController.h"
#include "settings/SubscibeViewController.h"

#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRegistry.h"

void registerSettingsScreens()
{
    ScreenRegistry &registry = ScreenRegistry::shared();
    // The second template argument names the parameter set the registry hands to the screen.
    // SettingViewController has a constructor from ViewScaleScreen that passes on its view scale.
    registry.registerScreen<SettingViewController, ViewScaleScreen>(QStringLiteral("SettingViewController"));
    registry.registerScreen<BVReportViewController, ReportScreen>(QStringLiteral("BVReportViewController"));
    registry.registerScreen<AboutUsViewController>(QStringLiteral("AboutUsViewController"));
    registry.registerScreen<SubscibeViewController>(QStringLiteral("SubscibeViewController"));
    registry.registerScreen<CollectViewController>(QStringLiteral("CollectViewController"));
    registry.registerScreen<FeedbackViewController>(QStringLiteral("FeedbackViewController"));
    registry.registerScreen<SetBgImageViewController>(QStringLiteral("SetBgImageViewController"));
    registry.registerScreen<BVSettingViewController>(QStringLiteral("BVSettingViewController"));
}
