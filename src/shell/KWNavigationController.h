#pragma once

#include "platform/views/View.h"

#include "platform/navigation/NavigationController.h"
#include "platform/runtime/Scheduler.h"

// The program's navigation controller: one push at a time. A push asked for while another is
// under way is dropped. The flag is cleared when the pushed screen is reported shown, or at
// the latest when the transition's time has passed, so the controller never stays locked.
//
// It owns onDidShowViewController; set onDidShow for a listener of its own.
class KWNavigationController : public ui::NavigationController {
    Q_OBJECT
public:
    explicit KWNavigationController(ui::ViewController *rootViewController = nullptr);
    ~KWNavigationController() override;

    // Hides the base's push: callers hold a KWNavigationController.
    void pushViewController(ui::ViewController *controller, bool animated);

    bool animiting() const { return m_animiting; }
    void setAnimiting(bool animiting);

    // After the base has reported a screen shown and the flag is cleared.
    std::function<void(ui::ViewController *, bool)> onDidShow;

private:
    void didShowViewController(ui::ViewController *controller, bool animated);

    bool m_animiting { false };
    platform::ScheduledHandle m_release;
};
