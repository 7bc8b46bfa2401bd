#pragma once

#include "shell/CMTabBarController.h"
#include "shell/MainViewController.h"

#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>

#include <memory>

namespace shelltest {

// The main screen on a root navigation controller shown in a window, as the launch builds it.
// The tab bar controller, or nullptr when the main screen did not become one.
inline CMTabBarController *openMainScreen(std::unique_ptr<ui::Window> &window, ui::NavigationController *&navigation)
{
    window = std::make_unique<ui::Window>(QSizeF(375, 667));
    navigation = new ui::NavigationController(new MainViewController);
    navigation->setNavigationBarHidden(true);
    ui::setRootViewController(window.get(), navigation);
    platform::Scheduler::instance().advance(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (navigation->viewControllers().size() != 1)
        return nullptr;
    return dynamic_cast<CMTabBarController *>(navigation->viewControllers().first());
}

} // namespace shelltest
