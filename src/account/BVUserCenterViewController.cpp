#include "account/BVUserCenterViewController.h"

void BVUserCenterViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    configureTopView();
    setNavBarBackgroundColorWithId(idString());
    setViewBackgroundColorWithId(QString());
    setHeaderTitle(QStringLiteral("个人中心"));
}
