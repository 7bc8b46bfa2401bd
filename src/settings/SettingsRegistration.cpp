#include "settings/SettingsRegistration.h"

#include "settings/BVReportViewController.h"
#include "settings/SettingViewController.h"

#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRegistry.h"

void registerSettingsScreens()
{
    ScreenRegistry &registry = ScreenRegistry::shared();
    registry.registerScreen(QStringLiteral("SettingViewController"),
                            ScreenRegistry::RouteFactory([](const ScreenRoute &route) {
                                const auto *scale = route.parametersAs<ViewScaleScreen>();
                                auto screen = std::make_unique<SettingViewController>(scale ? scale->viewScale : 1.0);
                                ScreenRegistry::applyRoute(*screen, route);
                                return std::unique_ptr<ui::ViewController>(std::move(screen));
                            }));
    registry.registerScreen(QStringLiteral("BVReportViewController"),
                            ScreenRegistry::RouteFactory([](const ScreenRoute &route) {
                                auto screen = std::make_unique<BVReportViewController>();
                                if (route.moduleId)
                                    screen->setIdString(*route.moduleId);
                                if (const auto *report = route.parametersAs<ReportScreen>()) {
                                    screen->setReportTypeEnum(report->reportTypeEnum);
                                    screen->setRelationId(report->relationId);
                                    screen->setRelationContent(report->relationContent);
                                    screen->setRelationComment(report->relationComment);
                                    screen->setTableName(report->tableName);
                                    screen->setReportedUname(report->reportedUname);
                                    screen->setReportedUid(report->reportedUid);
                                }
                                return std::unique_ptr<ui::ViewController>(std::move(screen));
                            }));
}
