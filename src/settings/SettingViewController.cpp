#include "settings/SettingViewController.h"

void SettingViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    configureTopView();
    setNavBarBackgroundColorWithId(idString());
    setViewBackgroundColorWithId(QString());
    setHeaderTitle(QStringLiteral("设置"));
}
