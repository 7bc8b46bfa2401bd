#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

// What a screen of another library takes from its opener, beyond the module, item and address
// of its route: one parameter set per screen, carried by ScreenRoute::parameters and read by the
// screen's factory (route.parametersAs<LoginScreen>()).

// A web page screen: whether it is a module (tab) page; unset leaves the screen's own default.
struct OutLinkScreen {
    std::optional<bool> isModuleView;
};

// The sign-in screen: what runs after a successful social sign-in, and whether that block does
// the navigation itself (`onlyPush`).
struct LoginScreen {
    std::function<void()> loginCompletedBlock;
    bool onlyPush { false };
};

// The city search: opened because no city is saved.
struct CitySearchScreen {
    bool notFromWeather { false };
};

// The settings screen, made for a view scale (1.0: the full width).
struct ViewScaleScreen {
    double viewScale { 1.0 };
};
