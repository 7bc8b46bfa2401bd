#include "shell/DetailCommonViewController.h"

#include "core/Theme.h"

void DetailCommonViewController::configureDetailTop()
{
    view()->setBackgroundColor(theme::pageBackground());
    configureTopView();
    setNavBarBackgroundColorWithId(moduleId());
    setHeaderTitle(getNavBarTitle(moduleId()));
}

bool DetailCommonViewController::replyFailedInTransport(const HttpError &error)
{
    removeAllTipView();
    if (!error.isError())
        return false;
    showNetworkErrorAlert();
    addFailLogoOnView(view());
    return true;
}
