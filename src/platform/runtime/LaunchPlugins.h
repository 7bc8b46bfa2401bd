#pragma once

namespace platform {

// Loads the Qt plug-ins that the main screen needs in its first turn: the network-information
// backends (Reachability starts there), the SQLite driver (the store opens there) and the JPEG
// reader (the cached pictures of the first rows). Loading one maps the library and those it
// needs and binds their symbols, milliseconds each; done on a worker while the main thread
// paints the splash, the main thread then finds them loaded. Nothing is made here: Qt still
// makes each plug-in's object on the thread that first asks for it. A plug-in that is not
// installed is skipped.
void loadLaunchPlugins();

} // namespace platform
