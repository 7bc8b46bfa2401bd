#pragma once

#include "shell/ScreenRoute.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <memory>

namespace ui {
class ViewController;
}

// The closed list of screens that can be created by class name. Each library registers its
// screens from its own registration function, which the program calls at start-up; a name
// without a factory creates nothing and the caller decides what to do instead.
//
// A factory receives the whole route and returns an owned screen. A plain factory (no route)
// gets the route's module and item through the base screens: a route with an item sets the
// detail id and module id of a DetailCommonViewController; one with only a module sets the
// idString() of a QBCommonViewController.
class ScreenRegistry {
public:
    using Factory = std::function<ui::ViewController *()>;
    using RouteFactory = std::function<std::unique_ptr<ui::ViewController>(const ScreenRoute &route)>;

    static ScreenRegistry &shared();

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
    // What a plain factory's screen takes from the route (see above).
    static void applyRoute(ui::ViewController &screen, const ScreenRoute &route);

    void resetForTesting();

private:
    ScreenRegistry() = default;

    std::map<QString, RouteFactory> m_factories;
};
