#pragma once

// The fixture of the real-display tests: a private Xvfb, the sample server as its own process,
// a package copy pointed at it and a fresh home. A walk launches the program (launch()), acts
// through the driver and checks each step with step(), which fails the test when the window's
// pixels do not follow the program's scene. The moves a person makes on the main screens
// (swipe the guide away, open a tab, tap a list row after scrolling to it, go back) are here
// for every walk to use.

#include "DelayingProxy.h"
#include "DesktopDriver.h"
#include "XServer.h"

#include <QtCore/QString>
#include <QtGui/QImage>

#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace desktop {

// Whether the first start's guide is on the window.
bool showsGuide(const ViewTree &tree);
// Whether a spinner shows.
bool showsLoading(const ViewTree &tree);
// Whether `node` or a shown view inside it has exactly that text.
bool holdsText(const ViewNode &node, const QString &text);
// The shown views of a class that lie whole on the window. The pointers live as long as the
// tree: a tree made for the call would leave them dangling.
QList<const ViewNode *> wholeViews(const ViewTree &tree, const QString &className);
QList<const ViewNode *> wholeViews(ViewTree &&tree, const QString &className) = delete;
// The last drawn button whose frame `where` accepts, or nullptr.
const ViewNode *lastButton(const ViewTree &tree, const std::function<bool(const QRectF &)> &where);
// The top bar's button at the window's right edge (the weather's add button, a list's settings).
const ViewNode *topRightButton(const ViewTree &tree);
// A top bar's back button at the window's left edge (also under a status bar, a little lower),
// not one sliding out of the window with its screen.
const ViewNode *backButton(const ViewTree &tree);

class DesktopTest : public ::testing::Test {
protected:
    // What a walk needs besides the display and the sample server.
    struct Services {
        // A chat server: the sample server makes the members' chat accounts on it, and the
        // package's chat address names it.
        bool chat { false };
        // The program reaches the sample server through a proxy that holds every reply; its seed
        // is printed (BV_DESKTOP_SEED replays a run).
        std::optional<DelayingProxy::Hold> slowNetwork;
    };
    virtual Services services() const { return {}; }

    void SetUp() override;
    void TearDown() override;

    // Starts the program on the private display (with `arguments` added) and waits for its
    // window; nullptr after a test failure.
    std::unique_ptr<DesktopDriver> launch(const QString &name, const QStringList &arguments = {});

    // Waits for the window to settle after an action (see DesktopDriver::settle) and fails the
    // test when it does not; the settled picture, or null.
    QImage step(DesktopDriver &app, const QImage &before, const QString &name);
    QImage step(DesktopDriver &app, const QImage &before, const QString &name, const DesktopDriver::Settle &rules);

    // The first launch: the splash ends, the guide shows; then swiped page by page and pulled
    // past its last page, the guide leaves for the main screen with its tab bar and rows.
    QImage swipeGuideAway(DesktopDriver &app);
    // Taps the tab bar's item titled `title` (a tab or 更多).
    QImage openTab(DesktopDriver &app, const QImage &before, const QString &title);
    // Drags the shown list up until a row titled `title` is in full view above the tab bar,
    // then taps it; the settled picture of the opened screen.
    QImage openRow(DesktopDriver &app, QImage before, const QString &title);
    // Taps the top bar's back button.
    QImage goBack(DesktopDriver &app, const QImage &before);

    // Waits until the view tree shows what the action was meant to bring, then for the window
    // to settle on it (see step()); a failure lists the texts shown instead.
    QImage expect(DesktopDriver &app, const QImage &before, const QString &name,
                  const std::function<bool(const ViewTree &)> &accept);
    // Taps the middle of `view`; fails the test when there is none.
    bool tap(DesktopDriver &app, const ViewNode *view, const QString &what);
    // Taps the view showing `text` in full; fails the test when there is none.
    bool tapText(DesktopDriver &app, const QString &text);

    SampleServerProcess &server() { return m_server; }
    // The slow network, when the walk asked for one.
    DelayingProxy *proxy() { return m_proxy.get(); }
    QString home() const { return m_home; }
    QString package() const { return m_package; }
    QString display() const { return m_x.displayName(); }
    QString logDir() const { return m_logDir; }

    // "Suite.Test", the start of the names of its logs and pictures.
    QString testName() const;

private:
    XServer m_x;
    SampleServerProcess m_server;
    std::unique_ptr<DelayingProxy> m_proxy;
    QString m_package;
    QString m_home;
    QString m_logDir;
    int m_launches { 0 };
};

} // namespace desktop
