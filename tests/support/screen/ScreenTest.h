#pragma once

#include "SampleServer.h"
#include "ServerReply.h"

#include "shell/KWNavigationController.h"
#include "shell/QBCommonViewController.h"
#include "shell/ScreenRoute.h"

#include "platform/navigation/Window.h"
#include "platform/overlays/HUD.h"
#include "platform/tables/TableViewCell.h"
#include "platform/views/ScrollView.h"

#include <QtCore/QPointer>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

class AppDelegate;

namespace ui {
class View;
class ViewController;

} // namespace ui

namespace screentest {

// Puts every process-wide service back as a fresh process has it: the clock, home and package
// folders, stores, configuration caches, device, reachability, application, vendor stand-ins,
// screen registry, shell services, and whatever a test folder added with addReset().
void resetProcessServices();
// A reset of a service the shell does not know (a library's own registry, for example); it
// runs in every resetProcessServices() from then on.
void addReset(const QString &name, std::function<void()> reset);

// A plain first screen under the screens a test pushes.
class RootScreen : public QBCommonViewController {
public:
    RootScreen() = default;
};

// One screen test: a fresh home, the sample server in-process on a free port, a copy of the
// sample package whose client API points at it, the virtual clock at kStart in UTC, the
// shell's screens registered (registerScreens() adds a folder's own), and a window with a root
// navigation controller. Console lines are collected in m_lines.
class ScreenTest : public ::testing::Test {
protected:
    static constexpr double kStart = 1773151530; // 2026-03-10 14:05:30 UTC

    ScreenTest();
    ~ScreenTest() override;

    void SetUp() override;
    void TearDown() override;

    // Registers the screens the test opens; the default registers the shell's.
    virtual void registerScreens();

    // Shows `screen` as the only screen of the root navigation controller in the window and
    // lets its first turn run.
    template <class Screen>
    Screen *show(Screen *screen)
    {
        showRoot(screen);
        return screen;
    }
    // Opens a route as the top screen would (Navigator::open); with no window yet, the route's
    // screen becomes the root screen of a new one.
    ui::ViewController *open(const ScreenRoute &route);
    ui::ViewController *topScreen() const;
    // Closes the window and deletes its screens (a later show() opens a new one).
    void closeWindow();
    // A fresh copy of the sample package whose client API base is `apiBase`, made the package.
    void makePackage(const QString &apiBase);
    // A fresh sample server (the one before stopped, its added routes gone), holding replies as
    // holdReplies() says, and the package pointed at it.
    void startServer();

    // Launches the application delegate as the program starts (its window, main screen, splash
    // and start-up services); from then on the views, texts and taps are those of its window.
    AppDelegate &launchApp();
    AppDelegate *app() const { return m_app.get(); }

    ui::Window *window() const;
    KWNavigationController *navigation() const;

    // Moves the virtual clock and runs the deletions asked for meanwhile.
    static void advance(double seconds);
    // A person's scroll through `view`: a drag to the offset `far`, back to `near`, the release,
    // and the second it takes to settle.
    static void scrollThrough(ui::ScrollView *view, double far, double near)
    {
        view->dragTo(QPointF(0, far));
        advance(0.1);
        view->dragTo(QPointF(0, near));
        view->releaseDrag();
        advance(1);
    }
    // Spins the real event loop (network replies) until the predicate holds, running what the
    // replies post on the virtual clock.
    static bool waitFor(const std::function<bool()> &predicate, int ms = 10000);
    // Whether a reply of the app's HTTP client is still on its way. A wait that moves the clock
    // does so only while none is: on a busy machine a clock run ahead of a slow reply would time
    // its request out.
    static bool replyOnItsWay();
    // Runs what is due now and lets every request and picture download in flight come back and
    // be handled, to see that nothing else happens (testsupport::drain); `busy` adds what only
    // the test knows of.
    static void drain(const std::function<bool()> &busy = {});

    // Views of the window (its root view and overlays) that are shown: not hidden, not
    // transparent, and inside shown superviews.
    QList<ui::View *> shownViews() const;
    QList<ui::View *> findViews(const std::function<bool(ui::View *)> &match) const;
    // The first shown view that shows exactly `text` (labels, buttons, fields).
    ui::View *findText(const QString &text) const;
    template <class View>
    View *findView(const std::function<bool(View *)> &match = {}) const
    {
        for (ui::View *view : shownViews()) {
            if (auto *typed = qobject_cast<View *>(view); typed && (!match || match(typed)))
                return typed;
        }
        return nullptr;
    }
    // Taps the centre of the view's visible part through the window's hit testing, as a finger
    // would: false (and no tap) when the view is not shown or something else takes the touch.
    bool tap(ui::View *view);
    bool tapText(const QString &text);

    QString url(const QString &path) const { return m_server->url(path); }
    // Signs in as the member: its id and token in the user defaults, the token kept from the log.
    static void signIn(const QString &memberId, const QString &token);
    int linesContaining(const QString &text) const;

    // The root screen, then the route's screen pushed over it.
    template <class Screen>
    Screen *push(const ScreenRoute &route)
    {
        showRootScreen();
        ui::ViewController *screen = open(route);
        advance(1);
        return qobject_cast<Screen *>(screen);
    }
    template <class Screen>
    Screen *push(Screen *screen)
    {
        showRootScreen();
        navigation()->pushViewController(screen, false);
        screen->view();
        advance(1);
        return screen;
    }

    // The plain root screen; its screens draw their own top bars, as the application's root
    // navigation controller shows none.
    void showRootScreen()
    {
        if (navigation())
            return;
        show(new RootScreen);
        navigation()->setNavigationBarHidden(true);
    }

    // The text of the HUD shown over the window ("" when none shows): "label|details" when
    // there are details.
    QString hudText() const
    {
        for (ui::HUD *hud : hudsShown()) {
            if (!hud->detailsLabelText().isEmpty())
                return hud->labelText() + u'|' + hud->detailsLabelText();
            return hud->labelText();
        }
        return QString();
    }
    QList<ui::HUD *> hudsShown() const
    {
        QList<ui::HUD *> list;
        for (ui::View *view : shownViews()) {
            if (auto *hud = qobject_cast<ui::HUD *>(view); hud && hud->isShowing())
                list << hud;
        }
        return list;
    }

    qsizetype sent(const QString &path) const { return m_server->requests(path).size(); }
    server::ServerRequest lastSent(const QString &path) const { return m_server->requests(path).last(); }

    // Holds the replies of a path (or a route's pattern) on the virtual clock, as a slow network
    // would: each request of it is answered only once the clock has moved `seconds` past the
    // moment the server had it, and its reply comes with the next drain() or waitFor() after
    // that. Meanwhile the person switches, scrolls and leaves; drain() does not wait for a held
    // reply. 0 holds no more requests (those held keep their time).
    void holdReplies(const QString &path, double seconds);
    // The requests the server holds now.
    int heldReplies() const { return int(m_server->heldPaths().size()); }

    // Replaces a route's answer with a fixed reply (a later call for the same route replaces the
    // earlier reply).
    void answer(const QString &method, const QString &path, server::ServerReply reply)
    {
        const QString key = method + u' ' + path;
        auto found = m_answers.find(key);
        if (found != m_answers.end()) {
            std::lock_guard lock(*m_answerLock);
            *found->second = std::move(reply);
            return;
        }
        auto shared = std::make_shared<server::ServerReply>(std::move(reply));
        m_answers.emplace(key, shared);
        m_server->addRoute(method, path, [shared, lock = m_answerLock](server::ServerRequest &, server::ServerState &) {
            std::lock_guard guard(*lock);
            return *shared;
        });
    }

    // Taps the table row that shows `text`.
    bool tapRow(const QString &text)
    {
        ui::View *view = findText(text);
        while (view && !qobject_cast<ui::TableViewCell *>(view))
            view = view->superview();
        return view && tap(view);
    }

    static QString joined(const QStringList &list) { return list.join(u'|'); }

    std::unique_ptr<server::SampleServer> m_server;
    QString m_package;
    QStringList m_lines;
    // The size of the window the next show() or open() makes.
    QSizeF m_windowSize { 375, 667 };
    std::map<QString, std::shared_ptr<server::ServerReply>> m_answers;
    std::shared_ptr<std::mutex> m_answerLock { std::make_shared<std::mutex>() };

private:
    void showRoot(ui::ViewController *screen);

    std::unique_ptr<ui::Window> m_window;
    KWNavigationController *m_navigation { nullptr };
    std::unique_ptr<AppDelegate> m_app;
};

} // namespace screentest
