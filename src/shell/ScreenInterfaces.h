#pragma once

#include <QtCore/QString>

#include <functional>

// What the router sets on screens of other libraries, which it only knows by class name. A
// library's screen implements the interface of its road; the router reaches it by dynamic_cast.

// A web page screen: its address and whether it is a module (tab) page.
class OutLinkScreen {
public:
    virtual ~OutLinkScreen() = default;
    virtual void set_outlinkUrl(const QString &url) = 0;
    virtual void setIsModuleView(bool isModuleView) { Q_UNUSED(isModuleView); }
};

// The sign-in screen: what runs after a successful sign-in.
class LoginScreen {
public:
    virtual ~LoginScreen() = default;
    virtual void setLoginCompletedBlock(std::function<void()> block) = 0;
};

// The city search: opened because no city is saved.
class CitySearchScreen {
public:
    virtual ~CitySearchScreen() = default;
    virtual void setNotFromWeather(bool notFromWeather) = 0;
};

// The settings screen, made for a view scale (1.0: the full width).
class ViewScaleScreen {
public:
    virtual ~ViewScaleScreen() = default;
    virtual void setViewScale(double viewScale) = 0;
};
