#include "AppRegistration.h"

#include "account/AccountRegistration.h"
#include "account/AccountRouteScreens.h"
#include "chat/ChatRegistration.h"
#include "community/CommunityRegistration.h"
#include "content/ContentRegistration.h"
#include "content/ContentRouteScreens.h"
#include "lists/ListsRegistration.h"
#include "media/MediaRegistration.h"
#include "settings/SettingsRegistration.h"
#include "settings/SettingsRouteScreens.h"
#include "share/ShareRegistration.h"
#include "shell/PushRegistration.h"
#include "shell/ShellRegistration.h"
#include "weather/WeatherRegistration.h"
#include "weather/WeatherRouteScreens.h"

void registerAllLibraries()
{
    registerShellScreens();
    registerPushServices();
    registerListsScreens();
    registerContentScreens();
    registerContentRouteScreens();
    registerMediaScreens();
    registerShareServices();
    registerAccountScreens();
    registerAccountRouteScreens();
    registerCommunityScreens();
    registerSettingsScreens();
    registerSettingsRouteScreens();
    registerWeatherServices();
    registerWeatherRouteScreens();
    registerChatScreens();
}
