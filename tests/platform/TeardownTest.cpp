/*
 * Checks that deleting a window destroys its screens from the topmost presented or pushed one down
 * to the root, and that each still finds its own views alive. It also checks that a popped screen
 * deleted later finds its views intact. Screen logs "name:label text" in its destructor and
 * detaches itself from its own table, so the log shows both the order and whether the views were
 * still there. Tests reset the shared scheduler and advance it to let pushes, presentations and
 * overlay animations run.
 */
#include "platform/controls/Label.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/ViewController.h"
#include "platform/navigation/Window.h"
#include "platform/overlays/ActionSheet.h"
#include "platform/overlays/AlertView.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Scheduler.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

using namespace ui;

namespace {

// A screen that keeps plain pointers to its own views and reads them in its destructor, as a
// screen may when teardown goes from the top down. It is also its table's data source, so a
// table outliving it would call into a destroyed screen.
class Screen : public ViewController, public TableViewDataSource {
public:
    // The log is not owned and must outlive every Screen that writes to it.
    Screen(QString name, QStringList *log) : m_name(std::move(name)), m_log(log) {}
    ~Screen() override
    {
        // The view tree is whole: the label is read, the table told to forget us.
        *m_log << m_name + u':' + (m_label ? m_label->text() : QStringLiteral("(no view)"));
        if (m_table) {
            m_table->setDataSource(nullptr);
            // Reloaded right after the data source is cleared, so the table's next pass does not
            // call back into this screen.
            m_table->reloadData();
        }
    }
    void viewDidLoad() override
    {
        m_label = new Label(QRectF(0, 64, 375, 20));
        m_label->setText(m_name);
        view()->addSubview(m_label);
        m_table = new TableView(QRectF(0, 100, 375, 500));
        m_table->setDataSource(this);
        view()->addSubview(m_table);
    }
    int numberOfRows(TableView &, int) override { return 3; }
    TableViewCell *cellForRow(TableView &, const IndexPath &) override
    {
        // A new cell each time without dequeuing; every section reports 3 rows.
        return new TableViewCell(TableViewCellStyle::Default, QStringLiteral("row"));
    }

private:
    QString m_name;
    QStringList *m_log;
    Label *m_label { nullptr };
    TableView *m_table { nullptr };
};

TEST(TeardownTest, AWindowDeletesItsScreensTopDownBeforeTheirViews)
{
    auto &scheduler = platform::Scheduler::instance();
    scheduler.reset();
    QStringList log;
    auto window = std::make_unique<Window>(QSizeF(375, 667));
    window->makeKey();
    auto *navigation = new NavigationController(new Screen(QStringLiteral("first"), &log));
    setRootViewController(window.get(), navigation);
    // Each animated push is given a second of scheduler time to finish before the next step.
    navigation->pushViewController(new Screen(QStringLiteral("second"), &log), true);
    scheduler.advance(1);
    navigation->pushViewController(new Screen(QStringLiteral("third"), &log), true);
    scheduler.advance(1);

    auto *presented = new NavigationController(new Screen(QStringLiteral("presented"), &log));
    // Presented over the top pushed screen "third", with its own navigation stack.
    navigation->topViewController()->presentViewController(presented, true);
    scheduler.advance(1);
    presented->pushViewController(new Screen(QStringLiteral("presented-top"), &log), false);
    scheduler.advance(1);

    // Overlays above it all, one of them mid-animation.
    HUD::showHUDAddedTo(window->overlay(QStringLiteral("hud")), true);
    auto *alert = new AlertView(QStringLiteral("提示"), QStringLiteral("内容"), QStringLiteral("取消"));
    // show reports whether the alert went up; the test cannot go on without it.
    ASSERT_TRUE(alert->show());
    auto *sheet = new ActionSheet(QString(), QStringLiteral("取消"), QString(), { QStringLiteral("举报") });
    ASSERT_TRUE(sheet->show());
    window->layoutIfNeeded();
    // A tenth of a second leaves at least one overlay mid-animation when the window goes.
    scheduler.advance(0.1);

    window.reset();
    // The order is top down: the presented stack from its top, then the pushed stack from its top,
    // ending at the root.
    EXPECT_EQ(log, (QStringList { QStringLiteral("presented-top:presented-top"), QStringLiteral("presented:presented"),
                                  QStringLiteral("third:third"), QStringLiteral("second:second"),
                                  QStringLiteral("first:first") }));
    // Runs what the overlays still had scheduled after the window is gone; none of them may stay
    // listed as visible.
    scheduler.advance(2);
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    EXPECT_TRUE(ActionSheet::visibleSheets().isEmpty());
}

TEST(TeardownTest, APoppedScreenDeletedLaterFindsItsViewsWhole)
{
    auto &scheduler = platform::Scheduler::instance();
    scheduler.reset();
    QStringList log;
    auto window = std::make_unique<Window>(QSizeF(375, 667));
    auto *navigation = new NavigationController(new Screen(QStringLiteral("first"), &log));
    setRootViewController(window.get(), navigation);
    navigation->pushViewController(new Screen(QStringLiteral("second"), &log), false);
    scheduler.advance(1);
    navigation->popViewController(true);
    // The pop animation finishes here, but "second" is not yet destroyed.
    scheduler.advance(1);
    // Runs the deferred deletions still queued, so the popped screen is destroyed now, while the
    // window still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(log, QStringList { QStringLiteral("second:second") });
    window.reset();
    // Deleting the window then destroys "first", adding the second entry.
    EXPECT_EQ(log.size(), 2);
}

} // namespace
