/*
 * Registers a provider that reads the user agent from the engine's default profile when
 * WebUserAgent first asks.
 */
#include "platform/web/WebEngineUserAgent.h"

#include "platform/WebUserAgent.h"

#include <QtWebEngineCore/QWebEngineProfile>

namespace platform {

void installWebEngineUserAgentProvider()
{
    WebUserAgent::setProvider([] { return QWebEngineProfile::defaultProfile()->httpUserAgent(); });
}

} // namespace platform
