#pragma once

#include "platform/vendor/MailComposeViewController.h"

// The system's mail composer as the share panel presents it: portrait only.
class MailComposeViewControllerViewController : public platform::vendor::MailComposeViewController {
    Q_OBJECT
public:
    using platform::vendor::MailComposeViewController::MailComposeViewController;

    bool shouldAutorotate() const override { return true; }
    ui::InterfaceOrientations supportedInterfaceOrientations() const override
    {
        return ui::InterfaceOrientationPortrait;
    }
};
