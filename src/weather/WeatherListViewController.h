#pragma once

#include "shell/QBCommonViewController.h"

// The weather screen. A stand-in: the top bar and its title; the forecast comes with the
// weather screens. It never carries the weather widget or the avatar.
class WeatherListViewController : public QBCommonViewController {
    Q_OBJECT
public:
    WeatherListViewController() = default;

    bool isWeatherListScreen() const override { return true; }
    void viewDidLoad() override;
};
