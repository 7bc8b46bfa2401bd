#pragma once

#include "platform/vendor/MessageComposeViewController.h"

// The system's text-message composer as the share panel presents it: portrait only.
class MessageComposeViewControllerViewController : public platform::vendor::MessageComposeViewController {
    Q_OBJECT
public:
    using platform::vendor::MessageComposeViewController::MessageComposeViewController;

    bool shouldAutorotate() const override { return true; }
    ui::InterfaceOrientations supportedInterfaceOrientations() const override
    {
        return ui::InterfaceOrientationPortrait;
    }
};
