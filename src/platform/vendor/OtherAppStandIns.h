#pragma once

namespace ui {
class View;
class Window;
} // namespace ui

namespace platform::vendor {

// The phone's other apps as a person meets them in the running program. WeChat and QQ are
// installed: what the app hands them (a WeChat share, a QQ sign-in, a QQ share) opens their
// screen over the whole window, where the person sends or cancels, and the answer comes back
// as an incoming URL, as when that app returns to this one on a phone. No Sina Weibo app is
// installed, so its sign-on goes to the authorisation page; every other URL the app asks the
// system to open is only recorded. Tests that drive these stand-ins themselves do not install it.
class OtherAppStandIns {
public:
    // Once, after the window is made.
    static void install(ui::Window *window);
    // The other app's screen while it shows one, else nullptr.
    static ui::View *currentScreen();

    static constexpr const char *kOverlay = "otherApp";
};

} // namespace platform::vendor
