#pragma once

#include "platform/images/Image.h"

#include <QtCore/QFlags>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>

namespace ui {

class NavigationController;
class NavigationItem;
class View;
class Window;

enum InterfaceOrientation {
    InterfaceOrientationPortrait = 1 << 0,
    InterfaceOrientationPortraitUpsideDown = 1 << 1,
    InterfaceOrientationLandscapeLeft = 1 << 2,
    InterfaceOrientationLandscapeRight = 1 << 3,
};
Q_DECLARE_FLAGS(InterfaceOrientations, InterfaceOrientation)
Q_DECLARE_OPERATORS_FOR_FLAGS(InterfaceOrientations)

// What a tab bar shows for a screen.
struct TabBarItem {
    QString title;
    Image image;
    Image selectedImage;
    int tag { 0 };
    QString badgeValue;
};

// One screen: it makes its view on first access (loadView(), then viewDidLoad()) and is told
// when the view appears and disappears. Only containers (the window's root, navigation
// controllers, presentation) call the appearance callbacks; a custom container calls them on
// its children itself, once each per transition.
//
// Ownership: a parent controller owns its children (QObject children); the view belongs to
// the controller (deleted with it). Teardown is top-down: a controller deletes the screens it
// contains or presents (newest first) before its view, so a screen's destructor still finds
// its own views whole and may hold plain pointers to them.
class ViewController : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void()>;

    ViewController();
    ~ViewController() override;

    // The view, loaded on first access.
    View *view();
    bool isViewLoaded() const { return m_view != nullptr; }
    // Replaces the view (the controller owns it); nullptr unloads it.
    void setView(View *view);
    // Makes the view: a plain view of the screen's size. Overrides call setView().
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void didReceiveMemoryWarning() {}

    QString title() const { return m_title; }
    // Also the navigation item's title.
    void setTitle(const QString &title);
    // Made on first use; owned by the controller.
    NavigationItem *navigationItem();
    TabBarItem &tabBarItem() { return m_tabBarItem; }
    const TabBarItem &tabBarItem() const { return m_tabBarItem; }
    void setTabBarItem(const TabBarItem &item) { m_tabBarItem = item; }

    // Child controllers. Adding calls willMoveToParentViewController(this); the container
    // calls didMoveToParentViewController() when its transition is done (UIKit's order).
    void addChildViewController(ViewController *child);
    void removeFromParentViewController();
    QList<ViewController *> childViewControllers() const { return m_children; }
    ViewController *parentViewController() const { return m_parent.data(); }
    virtual void willMoveToParentViewController(ViewController *parent) { Q_UNUSED(parent); }
    virtual void didMoveToParentViewController(ViewController *parent) { Q_UNUSED(parent); }
    // The nearest navigation controller among the ancestors (this one excluded).
    NavigationController *navigationController() const;

    // Modal presentation: the presented screen covers the window above the root controller
    // (sliding up from the bottom over 0.3 s when animated); the completion runs when it has
    // appeared (for an unanimated one on the next turn of the scheduler). The presenting
    // controller is the top of this controller's parent chain; it can present one at a time.
    void presentViewController(ViewController *controller, bool animated, Completion completion = {});
    // On the presenting controller: dismisses what it presents (and anything that presents).
    // On a presented one: asks its presenter. The dismissed controller is deleted later.
    void dismissViewController(bool animated, Completion completion = {});
    ViewController *presentedViewController() const { return m_presented.data(); }
    ViewController *presentingViewController() const { return m_presenting.data(); }
    bool isBeingPresented() const { return m_beingPresented; }
    bool isBeingDismissed() const { return m_beingDismissed; }

    virtual bool shouldAutorotate() const { return true; }
    virtual InterfaceOrientations supportedInterfaceOrientations() const
    {
        return InterfaceOrientationPortrait;
    }

    // The window whose root (or presented chain) holds this controller's view.
    Window *window() const;

protected:
    // Deletes the child and presented screens, newest first (the destructor does it; a
    // container whose own members follow its children calls it first in its destructor).
    void deleteChildScreens();

private:
    QPointer<View> m_view;
    bool m_loadingView { false };
    QString m_title;
    NavigationItem *m_navigationItem { nullptr };
    TabBarItem m_tabBarItem;
    QList<ViewController *> m_children;
    QPointer<ViewController> m_parent;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    bool m_beingPresented { false };
    bool m_beingDismissed { false };
    int m_presentationGeneration { 0 };
};

// The window's root controller: its view becomes the window's root view, and it is told that
// it appears (and the old root that it disappears). The window owns the controller.
void setRootViewController(Window *window, ViewController *controller);
// Shows the window's top screen (the last presented, else the root screen) in the orientation it
// takes, as a phone turns its screen: landscape when it supports only the landscapes, or when the
// device is held in landscape and the screen allows that (laid flat, it stays as it was);
// portrait otherwise. The window's size
// turns to match (the long side wide in landscape) and presented screens cover it again.
// Presenting, dismissing and a turn of the device call it.
void updateInterfaceOrientation(Window *window);
ViewController *rootViewController(const Window *window);

} // namespace ui
