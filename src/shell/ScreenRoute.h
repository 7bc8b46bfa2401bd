#pragma once

#include <QtCore/QString>

#include <any>
#include <functional>
#include <optional>

// What opening one screen takes: the registered name of the screen, what the opener knows of
// the module, item and address, the opener's block, and the typed parameter set of that screen
// (ScreenInterfaces.h). A field left unset is not given to the screen at all, which is not the
// same as an empty text: a null module id is still "no module".
struct ScreenRoute {
    enum class Presentation { Push, Present };

    QString screen;
    std::optional<QString> moduleId;
    std::optional<QString> itemId;
    std::optional<QString> address;
    std::function<void()> completion;
    Presentation presentation { Presentation::Push };
    std::any parameters;

    ScreenRoute() = default;
    explicit ScreenRoute(const QString &screenName) : screen(screenName) {}

    // The screen's parameter set, or nullptr when the route carries none of that type.
    template <class Parameters>
    const Parameters *parametersAs() const
    {
        return std::any_cast<Parameters>(&parameters);
    }
    template <class Parameters>
    ScreenRoute &withParameters(Parameters set)
    {
        parameters = std::move(set);
        return *this;
    }
    ScreenRoute &withModule(const QString &id)
    {
        moduleId = id;
        return *this;
    }
    ScreenRoute &withItem(const QString &id)
    {
        itemId = id;
        return *this;
    }
    ScreenRoute &withAddress(const QString &url)
    {
        address = url;
        return *this;
    }
};
