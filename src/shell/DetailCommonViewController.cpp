/*
 * Gives detail screens their page colour, a module-styled top bar, and a transport check that
 * replies run through first.
 */
#include "shell/DetailCommonViewController.h"

#include "core/Theme.h"

void DetailCommonViewController::configureDetailTop()
{
    view()->setBackgroundColor(theme::pageBackground());
    configureTopBar();
    topBar().paint(ModuleChrome::forModule(moduleId()));
    topBar().setTitle(TopBar::moduleTitle(moduleId()));
}

bool DetailCommonViewController::replyFailedInTransport(const HttpError &error)
{
    // Cleared on every reply, success or not, so loading marks never outlive the request.
    loadState().clear();
    if (!error.isError())
        return false;
    notice().showNetworkError();
    loadState().showFailed(view());
    return true;
}
