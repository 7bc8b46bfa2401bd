#pragma once

#include "platform/runtime/WeakSlot.h"

#include <QtCore/QList>
#include <QtCore/QUrl>
#include <QtCore/QVariantMap>

#include <functional>

namespace platform {

// The app delegate: receives the application's lifecycle events and the URLs other apps open
// the program with.
class ApplicationDelegate : public platform::WeakAnchor {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching(const QVariantMap &options) = 0;
    virtual void didBecomeActive() = 0;
    virtual void willResignActive() = 0;
    virtual void willTerminate() = 0;
    // True when the delegate handled the URL.
    virtual bool openURL(const QUrl &url) = 0;
};

// The application object: dispatches lifecycle events to its delegate, keeps the icon badge
// number and opens URLs "in the system".
class Application {
public:
    using Opener = std::function<bool(const QUrl &)>;

    static Application &shared();

    // Not owned; held weakly (forgotten when the delegate is destroyed).
    void setDelegate(ApplicationDelegate *delegate) { m_delegate = delegate; }
    ApplicationDelegate *delegate() const { return m_delegate; }

    bool dispatchDidFinishLaunching(const QVariantMap &options = {});
    void dispatchDidBecomeActive();
    void dispatchWillResignActive();
    void dispatchWillTerminate();
    // A URL handed over by another app; false when no delegate handled it.
    bool dispatchOpenURL(const QUrl &url);

    // Hands the URL to the system (a download address, a store page). Every URL is recorded;
    // it is passed on to the opener when one is installed (the program installs the desktop's
    // opener; tests read openedURLs()).
    bool openURL(const QUrl &url);
    void setOpener(Opener opener) { m_opener = std::move(opener); }
    const QList<QUrl> &openedURLs() const { return m_openedURLs; }

    // Whether the screen is kept from dimming (players set it while a stream plays).
    bool isIdleTimerDisabled() const { return m_idleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled) { m_idleTimerDisabled = disabled; }

    int applicationIconBadgeNumber() const { return m_badgeNumber; }
    void setApplicationIconBadgeNumber(int number) { m_badgeNumber = number; }

    void resetForTesting();

private:
    Application() = default;

    platform::WeakSlot<ApplicationDelegate> m_delegate;
    Opener m_opener;
    QList<QUrl> m_openedURLs;
    int m_badgeNumber { 0 };
    bool m_idleTimerDisabled { false };
};

} // namespace platform
