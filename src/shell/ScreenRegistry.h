#pragma once

#include "shell/ScreenRoute.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <memory>
#include <type_traits>

namespace ui {
class ViewController;
}

// The closed list of screens that can be created by class name. Each library registers its
// screens from its own registration function, which the program calls at start-up; a name
// without a factory creates nothing and the caller decides what to do instead.
//
// The one way a library registers a screen is registerScreen<Screen>(name) or, for a screen with
// a parameter set of ScreenInterfaces.h, registerScreen<Screen, Parameters>(name): the screen
// takes its parameter set (and the route, when its constructor asks for it) in its constructor.
//
//     registry.registerScreen<BVUserInfoViewController, MemberProfileScreen>(QStringLiteral("BVUserInfoViewController"));
//     BVUserInfoViewController(const MemberProfileScreen &profile); // or (const MemberProfileScreen &, const ScreenRoute &)
//
// Every screen made here also gets the route's module and item through the base screens: a
// route with an item sets the detail id and module id of a DetailCommonViewController; one with
// only a module sets the idString() of a QBCommonViewController. It carries its registered name
// (screenName()), which is what Navigator's stack queries compare.
//
// The factory forms (a callable with or without the route) are for tests that stand a fake in
// for a screen.
class ScreenRegistry {
public:
    using Factory = std::function<ui::ViewController *()>;
    using RouteFactory = std::function<std::unique_ptr<ui::ViewController>(const ScreenRoute &route)>;

    static ScreenRegistry &shared();

    // Registers `Screen` under `name`: made with `Parameters` (the route's set of that type, or a
    // default-made one when the route carries none) when given, plus the route when the
    // constructor takes it.
    template <class Screen, class Parameters = void>
    void registerScreen(const QString &name)
    {
        registerScreen(name, RouteFactory([](const ScreenRoute &route) -> std::unique_ptr<ui::ViewController> {
            std::unique_ptr<ui::ViewController> screen = make<Screen, Parameters>(route);
            applyRoute(*screen, route);
            return screen;
        }));
    }

    // A second registration of one name replaces the first (a test's fake, for example).
    void registerScreen(const QString &className, RouteFactory factory);
    void registerScreen(const QString &className, Factory factory);
    bool contains(const QString &className) const;
    QStringList classNames() const;
    // A new screen for the route (route.screen names it), or nullptr when the name has no
    // factory.
    std::unique_ptr<ui::ViewController> create(const ScreenRoute &route) const;
    // A new screen (owned by the caller), or nullptr when the name has no factory.
    ui::ViewController *create(const QString &className) const;
    // What every screen takes from the route (see above).
    static void applyRoute(ui::ViewController &screen, const ScreenRoute &route);
    // The name a screen was registered and made under ("" for a screen made otherwise).
    static QString screenName(const ui::ViewController &screen);

    void resetForTesting();

private:
    ScreenRegistry() = default;

    template <class Screen, class Parameters>
    static std::unique_ptr<Screen> make(const ScreenRoute &route)
    {
        if constexpr (std::is_void_v<Parameters>) {
            if constexpr (std::is_constructible_v<Screen, const ScreenRoute &>)
                return std::make_unique<Screen>(route);
            else
                return std::make_unique<Screen>();
        } else {
            const Parameters *given = route.parametersAs<Parameters>();
            const Parameters parameters = given ? *given : Parameters {};
            if constexpr (std::is_constructible_v<Screen, const Parameters &, const ScreenRoute &>)
                return std::make_unique<Screen>(parameters, route);
            else
                return std::make_unique<Screen>(parameters);
        }
    }

    std::map<QString, RouteFactory> m_factories;
};
