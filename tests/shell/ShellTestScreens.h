#pragma once

#include "shell/DetailCommonViewController.h"
#include "shell/QBCommonViewController.h"
#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRegistry.h"

#include <QtCore/QStringList>

namespace shelltest {

// Screens registered under the router's class names, each remembering the name it was made for
// and what the router's route gave it.
class NamedScreen : public QBCommonViewController {
public:
    explicit NamedScreen(const QString &name) : m_name(name) {}
    QString name() const { return m_name; }

    QString m_name;
    // The route's address, or empty when the route has none.
    QString m_url;
    // Set only when the route carried OutLinkScreen parameters; otherwise it stays empty.
    std::optional<bool> m_isModuleView;
    // Stays false unless the route carried CitySearchScreen parameters.
    bool m_notFromWeather { false };
    // Stays 0 unless the route carried ViewScaleScreen parameters.
    double m_viewScale { 0 };
};

class NamedDetail : public DetailCommonViewController {
public:
    explicit NamedDetail(const QString &name) : m_name(name) {}
    QString name() const { return m_name; }
    QString m_name;
};

inline const QStringList &detailNames()
{
    // Built once on first call, so the returned reference stays valid for the whole run.
    static const QStringList names { "NEWSUI1", "NEWSUI2", "NEWSUI3", "NEWSUI4", "DetailsVodViewController",
                                     "DetailsImageViewController", "DetailVoteViewController" };
    return names;
}

inline const QStringList &screenNames()
{
    static const QStringList names { "ListUI1", "OutLinkViewController", "OutLinkDetailViewController",
                                     "WeatherListViewController", "AboutUsViewController",
                                     "HelpEachViewController2", "BVMessageListViewController",
                                     "SettingViewController", "LoginViewController",
                                     "BVUserCenterViewController", "SearchViewController" };
    return names;
}

inline void registerNamedScreens()
{
    // Starts from a reset registry so that these factories are the ones the router finds.
    ScreenRegistry::shared().resetForTesting();
    for (const QString &name : detailNames())
        ScreenRegistry::shared().registerScreen(name, [name] { return new NamedDetail(name); });
    for (const QString &name : screenNames())
        ScreenRegistry::shared().registerScreen(name, [name](const ScreenRoute &route) {
            auto screen = std::make_unique<NamedScreen>(name);
            // The route is applied first; the fields below then record what this test fixture
            // wants to inspect.
            ScreenRegistry::applyRoute(*screen, route);
            screen->m_url = route.address.value_or(QString());
            if (const auto *page = route.parametersAs<OutLinkScreen>())
                screen->m_isModuleView = page->isModuleView;
            if (const auto *search = route.parametersAs<CitySearchScreen>())
                screen->m_notFromWeather = search->notFromWeather;
            if (const auto *scaled = route.parametersAs<ViewScaleScreen>())
                screen->m_viewScale = scaled->viewScale;
            // Handed back as the base screen type that the registry's factory returns.
            return std::unique_ptr<ui::ViewController>(std::move(screen));
        });
}

// The registered name of a screen made by the router ("" for another kind of screen).
inline QString nameOf(const ui::ViewController *screen)
{
    if (auto *named = dynamic_cast<const NamedScreen *>(screen))
        return named->name();
    if (auto *detail = dynamic_cast<const NamedDetail *>(screen))
        return detail->name();
    return QString();
}

} // namespace shelltest
