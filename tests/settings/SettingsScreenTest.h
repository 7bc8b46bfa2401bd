#pragma once

#include "settings/SettingsRegistration.h"

#include "shell/KWNavigationController.h"
#include "shell/QBCommonViewController.h"
#include "shell/ShellRegistration.h"

#include "platform/Button.h"
#include "platform/HUD.h"
#include "platform/Label.h"
#include "platform/NavigationController.h"
#include "platform/TableViewCell.h"

#include <map>
#include <memory>
#include <mutex>

#include "support/screen/ScreenTest.h"

namespace settingstest {

// A plain first screen under the settings screens.
class RootScreen : public QBCommonViewController {
public:
    RootScreen() = default;
};

// The settings screens in the 375 x 667 window above a plain root screen, against the
// in-process sample server, time on the virtual clock.
class SettingsScreenTest : public screentest::ScreenTest {
protected:
    void registerScreens() override
    {
        registerShellScreens();
        registerSettingsScreens();
    }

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

    std::map<QString, std::shared_ptr<server::ServerReply>> m_answers;
    std::shared_ptr<std::mutex> m_answerLock { std::make_shared<std::mutex>() };
};

} // namespace settingstest
