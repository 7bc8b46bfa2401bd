#pragma once

#include "core/RequestFixture.h"

#include "account/BVUserCenterViewController.h"
#include "core/session/MemberSession.h"
#include "shell/AppDelegate.h"
#include "shell/KWNavigationController.h"
#include "shell/QBCommonViewController.h"

#include "platform/device/Device.h"
#include "platform/input/TestInput.h"
#include "platform/navigation/Window.h"
#include "platform/overlays/ActionSheet.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/text/TextField.h"

#include "support/TestSupport.h"
#include "support/screen/ScreenTest.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>

#include <httplib.h>

#include <atomic>
#include <memory>

namespace accounttest {

using RootScreen = screentest::RootScreen;

// The account screens on the screen harness, above its plain root screen (optionally with the
// user centre between). After each test no console line may show a password typed or a code
// the server sent.
class AccountScreenTest : public screentest::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        MemberSession::shared().setHasLogined(false);
        platform::UserDefaults::standard().setValue(QStringLiteral("openMobileRegister"), QStringLiteral("1"));
        m_observer = platform::NotificationCenter::defaultCenter().addObserver(
            MemberSession::kHasLoginNotification, [this](const platform::Notification &) { ++m_loginPosts; });
    }

    void TearDown() override
    {
        m_observer = {};
        for (ui::ActionSheet *sheet : ui::ActionSheet::visibleSheets())
            sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
        closeWindow();
        QStringList secrets = m_secrets;
        for (const QJsonValue &message : m_server->state().outbox())
            secrets << message.toObject().value(QStringLiteral("code")).toString();
        for (const QString &secret : std::as_const(secrets)) {
            for (const QString &line : std::as_const(m_lines)) {
                if (!secret.isEmpty())
                    EXPECT_FALSE(line.contains(secret)) << "logged: " << line.toStdString();
            }
        }
        ScreenTest::TearDown();
    }

    // The window with the root screen, the user centre when asked, then `screen` on top.
    template <class Screen>
    Screen *open(Screen *screen, bool withUserCentre = false)
    {
        closeWindow();
        m_root = show(new RootScreen);
        if (withUserCentre) {
            m_userCentre = new BVUserCenterViewController;
            navigation()->pushViewController(m_userCentre, false);
            settleAnimations();
        }
        navigation()->pushViewController(screen, false);
        screen->view();
        settleAnimations();
        return screen;
    }

    // Lets pushes, pops and notices finish.
    static void settleAnimations() { advance(AppDelegate::kNoticeSeconds + 1); }

    // Types into a field; what goes into a password or code field must never be logged.
    void type(ui::TextField *field, const QString &text)
    {
        ASSERT_NE(field, nullptr);
        field->setText(text);
        if (!text.isEmpty() && (field->isSecureTextEntry() || field->placeholder() == QStringLiteral("验证码")))
            m_secrets << text;
    }

    // The notice of a screen while it shows: "title|message".
    static QString notice(QBCommonViewController *screen)
    {
        ui::HUD *hud = screen ? screen->notice().hud() : nullptr;
        if (!hud || !hud->isShowing())
            return QString();
        return hud->labelText() + u'|' + hud->detailsLabelText();
    }

    // Taps, then waits for the screen's next notice.
    QString tapForNotice(QBCommonViewController *screen, ui::View *button)
    {
        settleAnimations();
        ui::test::tap(button);
        waitFor([&] { return !notice(screen).isEmpty(); });
        return notice(screen);
    }

    QList<ui::ViewController *> stack() const
    {
        return navigation() ? navigation()->viewControllers() : QList<ui::ViewController *>();
    }
    ui::ViewController *top() const { return topScreen(); }

    // Every file of the app's home, read whole, one after another.
    static QByteArray homeFiles()
    {
        platform::UserDefaults::standard().synchronize();
        QByteArray all;
        QDirIterator files(platform::Paths::home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll() + '\n';
        }
        return all;
    }

    // Asks the server for the first code of a road, as the opening screen does; the code is read
    // from the server's outbox.
    QString firstCode(const QString &mobile, const QString &purpose)
    {
        httplib::Client client("127.0.0.1", m_server->port());
        const auto reply = client.Post("/member/sendsms", httplib::Params { { "type", purpose.toStdString() },
                                                                            { "mobile", mobile.toStdString() },
                                                                            { "identifier", "5" } });
        EXPECT_TRUE(reply && reply->status == 200);
        return m_server->state().latestCode(mobile, purpose);
    }

    // Replaces a route's answer with a fixed JSON document.
    using ScreenTest::answer;
    void answer(const QString &method, const QString &path, const QJsonValue &document)
    {
        answer(method, path, server::ServerReply::json(document));
    }

    RootScreen *m_root { nullptr };
    BVUserCenterViewController *m_userCentre { nullptr };
    QStringList m_secrets;
    int m_loginPosts { 0 };
    platform::ObserverToken m_observer;
};

} // namespace accounttest
