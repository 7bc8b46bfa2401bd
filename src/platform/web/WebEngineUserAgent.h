#pragma once

namespace platform {

// Makes WebUserAgent::defaultText() answer the web engine's own default user agent, read from
// the default profile once, without opening a page. Call after the application object exists.
void installWebEngineUserAgentProvider();

} // namespace platform
