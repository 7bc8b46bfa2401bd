#include "weather/WeatherListViewController.h"

void WeatherListViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    configureTopView();
    setNavBarBackgroundColorWithId(idString());
    setHeaderTitle(QStringLiteral("天气"));
}
