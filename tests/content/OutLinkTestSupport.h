// The fixture of the outlink screens' tests: the screens on fake pages against the sample
// server, calls through the bridge and the events the page heard.
#pragma once

#include "content/ContentRegistration.h"
#include "content/OutLinkDetailViewController.h"
#include "content/OutLinkViewController.h"

#include "core/session/MemberSession.h"

#include "shell/KWNavigationController.h"
#include "shell/ScreenRegistry.h"
#include "shell/ShellRegistration.h"

#include "widgets/KWRefreshTableHeaderView.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/controls/ProgressView.h"
#include "platform/device/Pasteboard.h"
#include "platform/storage/UserDefaults.h"
#include "platform/web/FakeWebPage.h"

#include "support/screen/ScreenTest.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace outlinktest {

inline const QString kToken = QStringLiteral("tok-77aa-secret");
inline const QString kTitleScript = QStringLiteral("document.getElementsByTagName('title')[0].innerHTML");

class Pushed : public QBCommonViewController {
};

class OutLinkScreensTest : public screentest::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ui::WebView::setPageFactory([this] {
            auto page = std::make_unique<ui::FakeWebPage>();
            m_pages << page.get();
            return page;
        });
        platform::Pasteboard::generalPasteboard().clear();
    }
    void TearDown() override
    {
        closeWindow();
        ui::WebView::setPageFactory(nullptr);
        ScreenTest::TearDown();
    }
    void registerScreens() override
    {
        registerShellScreens();
        registerContentScreens();
        ScreenRegistry::shared().registerScreen(QStringLiteral("LoginViewController"), [] { return new Pushed; });
    }

    ui::FakeWebPage *page() const { return m_pages.isEmpty() ? nullptr : m_pages.last(); }

    OutLinkViewController *openModulePage(const QString &path = QStringLiteral("/h5/activity.html"))
    {
        auto *screen = new OutLinkViewController;
        screen->setIdString(QStringLiteral("5"));
        screen->setIsModuleView(true);
        screen->set_outlinkUrl(url(path));
        show(screen);
        return screen;
    }
    OutLinkDetailViewController *openPushedPage(const QString &path = QStringLiteral("/h5/topic/winter-travel.html"))
    {
        auto *screen = new OutLinkDetailViewController;
        screen->set_outlinkUrl(url(path));
        if (!window()) {
            show(new Pushed);
            // The screens draw their own top bars over a hidden bar, as in the program.
            navigation()->setNavigationBarHidden(true);
        }
        navigation()->pushViewController(screen, false);
        advance(0.5);
        return screen;
    }
    // The page's load finishes with its title; the bridge hears its document.
    void finishPage(const QString &title)
    {
        page()->setScriptResult(kTitleScript, QVariant(title));
        page()->finishLoad();
        page()->openDocument();
    }
    // Calls a method through the bridge and waits for its answer (nothing when none comes).
    std::optional<QJsonObject> call(const QString &method, const QJsonObject &params = {}, int waitMs = 1500)
    {
        const int id = ++m_callbacks;
        page()->callHandler(QStringLiteral("webviewBridge"),
                            QJsonObject { { "api", QJsonObject { { "method", method } } }, { "params", params } }, id);
        auto find = [&]() -> std::optional<QJsonObject> {
            for (const QJsonObject &message : page()->bridgeMessages()) {
                if (message.value("callback").toInt() == id)
                    return QJsonDocument::fromJson(message.value("data").toString().toUtf8()).object();
            }
            return std::nullopt;
        };
        if (waitMs > 0)
            waitFor([&] { return find().has_value(); }, waitMs);
        return find();
    }
    // Whether the page's authorisation record is in place (a call the page may make).
    void authorise() { call(QStringLiteral("checkJsApi")); }
    QList<QJsonObject> events() const
    {
        QList<QJsonObject> found;
        for (const QJsonObject &message : page()->bridgeMessages()) {
            if (message.value("callback").toInt() == 0)
                found << QJsonDocument::fromJson(message.value("data").toString().toUtf8()).object();
        }
        return found;
    }
    void signIn(const QString &avatar = QString())
    {
        auto &defaults = platform::UserDefaults::standard();
        defaults.setValue(QStringLiteral("userTokenKey"), kToken);
        defaults.setValue(QStringLiteral("memberId"), QStringLiteral("3021"));
        defaults.setValue(QStringLiteral("name"), QStringLiteral("林小满"));
        defaults.setValue(QStringLiteral("header_url"), avatar);
        MemberSession::shared().setHasLogined(true);
    }
    // Pushes a screen over the page and comes back.
    void visitAnotherScreen()
    {
        navigation()->pushViewController(new Pushed, false);
        advance(0.5);
        navigation()->popViewController(false);
        advance(0.5);
    }

    QList<ui::FakeWebPage *> m_pages;
    int m_callbacks { 0 };
};

} // namespace outlinktest
