/*
 * Keeps the process-wide map from screen name to a factory that builds a screen from a route. Both
 * registration forms end up as a route factory, and the plain form is wrapped so it still gets
 * applyRoute. create() looks the name up, runs the factory and stamps the result with its name as
 * a dynamic property, which screenName() reads back. applyRoute passes the route's item and module
 * ids only to the base screens it recognises.
 */
#include "shell/ScreenRegistry.h"

#include "shell/DetailCommonViewController.h"
#include "shell/QBCommonViewController.h"

#include "platform/navigation/ViewController.h"
#include "platform/views/View.h"

ScreenRegistry &ScreenRegistry::shared()
{
    // A function-local static, made on the first call, so there is one registry for the process.
    static ScreenRegistry registry;
    return registry;
}

void ScreenRegistry::registerScreen(const QString &className, RouteFactory factory)
{
    if (factory)
        m_factories[className] = std::move(factory);
}

void ScreenRegistry::registerScreen(const QString &className, Factory factory)
{
    if (!factory)
        return;
    // The plain factory is wrapped so its screen still gets applyRoute. A null result passes
    // through as nullptr.
    registerScreen(className, RouteFactory([factory = std::move(factory)](const ScreenRoute &route) {
                       std::unique_ptr<ui::ViewController> screen(factory());
                       if (screen)
                           applyRoute(*screen, route);
                       return screen;
                   }));
}

void ScreenRegistry::applyRoute(ui::ViewController &screen, const ScreenRoute &route)
{
    // An item id takes priority. With one, only a detail screen is touched, even when moduleId is
    // also set. A route with item "42" and module "news" therefore sets nothing on a
    // QBCommonViewController.
    if (route.itemId) {
        if (auto *detail = dynamic_cast<DetailCommonViewController *>(&screen)) {
            detail->setDetailIdStr(*route.itemId);
            // An unset module becomes an empty text here.
            detail->setModuleId(route.moduleId.value_or(QString()));
        }
        return;
    }
    if (route.moduleId) {
        if (auto *common = dynamic_cast<QBCommonViewController *>(&screen))
            common->setIdString(*route.moduleId);
    }
}

bool ScreenRegistry::contains(const QString &className) const
{
    return m_factories.count(className) != 0;
}

QStringList ScreenRegistry::classNames() const
{
    QStringList names;
    // std::map keeps its keys ordered, so the names come out sorted by QString's ordering.
    for (const auto &entry : m_factories)
        names << entry.first;
    return names;
}

namespace {

const char *const kScreenNameProperty = "bvScreenName";

} // namespace

QString ScreenRegistry::screenName(const ui::ViewController &screen)
{
    return screen.property(kScreenNameProperty).toString();
}

std::unique_ptr<ui::ViewController> ScreenRegistry::create(const ScreenRoute &route) const
{
    const auto found = m_factories.find(route.screen);
    if (found == m_factories.end())
        return nullptr;
    // A factory may answer nullptr. In that case no name property is set and nullptr is returned.
    std::unique_ptr<ui::ViewController> screen = found->second(route);
    if (screen)
        screen->setProperty(kScreenNameProperty, route.screen);
    return screen;
}

ui::ViewController *ScreenRegistry::create(const QString &className) const
{
    // Builds a route that carries only the name, and hands ownership to the caller as a raw
    // pointer.
    return create(ScreenRoute(className)).release();
}

void ScreenRegistry::resetForTesting()
{
    // Empties the map, so every later create() answers nullptr until screens are registered again.
    m_factories.clear();
}
