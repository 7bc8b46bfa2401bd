#pragma once

#include "shell/QBCommonViewController.h"

// The settings screen for a view scale (1.0: full width). A stand-in: the top bar and its
// title; the settings list comes with the settings screens.
class SettingViewController : public QBCommonViewController {
    Q_OBJECT
public:
    explicit SettingViewController(double viewScale = 1.0) : m_viewScale(viewScale) {}

    double viewScale() const { return m_viewScale; }
    void viewDidLoad() override;

private:
    double m_viewScale;
};
