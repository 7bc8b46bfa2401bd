#include "shell/MainViewController.h"

#include "core/config/Json_Decoder.h"

#include "platform/Json.h"
#include "platform/View.h"

void MainViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    const QList<PlistModuleListModel> modules = Json_Decoder::get_modulesConfigure();
    if (!modules.isEmpty())
        setIdString(modules.first().moduleIdStr());
    configureTopView();
    setNavBarBackgroundColorWithId(idString());
    setViewBackgroundColorWithId(idString());
    setHeaderTitle(getNavBarTitle(idString()));
    setNavButtonComponentWithId(idString());
}
