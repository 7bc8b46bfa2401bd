#pragma once

#include "shell/ScreenInterfaces.h"
#include "shell/StandInScreen.h"

// The city search. A stand-in until its library is built.
class SearchViewController : public StandInScreen {
    Q_OBJECT
public:
    SearchViewController() : StandInScreen(QStringLiteral("SearchViewController")) {}

    bool notFromWeather() const { return m_notFromWeather; }
    void setNotFromWeather(bool notFromWeather) { m_notFromWeather = notFromWeather; }

private:
    bool m_notFromWeather { false };
};
