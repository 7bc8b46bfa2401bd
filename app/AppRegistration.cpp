/*
 * Fills the program's registries by calling each library's own registration function in turn, with
 * no arguments and no results to check.
 */
#include "AppRegistration.h"

#include "account/AccountRegistration.h"
#include "account/AccountRouteScreens.h"
#include "chat/ChatRegistration.h"
#include "community/common/CommunityRegistration.h"
#include "content/ContentRegistration.h"
#include "lists/ListsRegistration.h"
#include "media/MediaRegistration.h"
#include "settings/SettingsRegistration.h"
#include "share/ShareRegistration.h"
#include "shell/PushRegistration.h"
#include "shell/ShellRegistration.h"
#include "weather/WeatherRegistration.h"

// Twelve calls, one per library. A library whose call is missing here registers nothing through
// this function.
void registerAllLibraries()
{
    registerShellScreens();
    registerPushServices();
    registerListsScreens();
    registerContentScreens();
    registerMediaScreens();
    registerShareServices();
    registerAccountScreens();
    registerAccountRouteScreens();
    registerCommunityScreens();
    registerSettingsScreens();
    registerWeatherServices();
    registerChatScreens();
}
