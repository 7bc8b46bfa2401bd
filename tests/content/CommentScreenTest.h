#pragma once

#include "content/ContentRegistration.h"
#include "content/KWCommentOnView.h"
#include "content/KWCommentOnViewController.h"

#include "shell/ScreenRegistry.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/TextView.h"
#include "platform/views/ScrollView.h"

#include "settings/SettingsRegistration.h"

#include "support/screen/ScreenTest.h"

#include "ServerReply.h"
#include "ServerState.h"

#include <QtCore/QDateTime>

namespace commenttest {

// The comment list and sheet in the 375 x 667 window over a plain root screen, against the
// in-process sample server; the report form is there to be opened by name.
class CommentScreenTest : public screentest::ScreenTest {
protected:
    static constexpr const char *kArticle = "101001"; // 45 comments
    static constexpr const char *kModerated = "101002"; // 248, and posts wait for review

    void SetUp() override
    {
        ScreenTest::SetUp();
        alignServerClock(*m_server);
    }
    // The sample server writes comment times on its own clock: the scheduler's time here.
    static void alignServerClock(server::SampleServer &server)
    {
        server.state().setClockOffset(qint64(platform::Scheduler::instance().now() * 1000)
                                      - QDateTime::currentMSecsSinceEpoch());
    }

    void registerScreens() override
    {
        ScreenTest::registerScreens();
        registerSettingsScreens();
        registerContentScreens();
    }

    static QString commentsPath(const QString &id) { return QStringLiteral("/content/%1/comments").arg(id); }
    static QString postPath(const QString &id) { return QStringLiteral("/content/%1/comment").arg(id); }

    // The comment list of a content item, pushed over the root screen as the detail screens
    // push it, its first load left to arrive.
    KWCommentOnViewController *openComments(const QString &id, const QString &module = QStringLiteral("1"))
    {
        ui::ViewController *made = ScreenRegistry::shared().create(QStringLiteral("KWCommentOnViewController"));
        auto *screen = qobject_cast<KWCommentOnViewController *>(made);
        if (!screen)
            return nullptr;
        screen->set_idStr(id);
        screen->setIdString(module);
        m_list = push(screen);
        return screen;
    }
    bool waitForLoaded(KWCommentOnViewController *screen, int rows)
    {
        return waitFor([&] {
            KWCoveredTableView *table = screen->commentTableView();
            return table && screen->commentDataArray().size() == rows && !table->topReloading()
                && !table->bottomReloading();
        });
    }
    static void pull(ui::ScrollView *table, double y)
    {
        table->dragTo(QPointF(0, y));
        table->releaseDrag();
    }
    static void pullUp(KWCoveredTableView *table)
    {
        table->layoutIfNeeded();
        const double y = table->contentSize().height() - table->frame().height() + KWRefreshTableHeaderView::Threshold + 1;
        pull(table, std::max(y, 1.0));
    }
    QStringList targets(const QString &path) const
    {
        QStringList list;
        for (const server::ServerRequest &request : m_server->requests(path))
            list << request.target;
        return list;
    }
    // The sheet the bottom bar opened, once the keyboard has brought it up.
    KWCommentOnView *openSheet(KWCommentOnViewController *screen)
    {
        auto *button = qobject_cast<ui::Button *>(screen->bottomBar()->subviews().value(0));
        if (!button || !tap(button))
            return nullptr;
        advance(KWCommentOnView::kMoveSeconds + 0.1);
        return qobject_cast<KWCommentOnView *>(screen->commenting().sheet());
    }

    QPointer<KWCommentOnViewController> m_list;
};

} // namespace commenttest
