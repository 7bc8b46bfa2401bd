/*
 * Holds deferred work until the launch's first rows are painted, then runs it all in one posted
 * turn. Both the frame handler and a deadline timer lead to come. come flags the turn, cancels the
 * timer and posts a guarded batch. Later add calls post each item directly instead of queueing it.
 * Rows are found by walking the window's view tree for a shown table with a shown, visible cell.
 */
#include "shell/FirstRowsTurn.h"

#include "shell/AppDelegate.h"

#include "platform/Guard.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "platform/Window.h"

#include <algorithm>

namespace {

bool isShown(const ui::View *view)
{
    for (; view; view = view->superview()) {
        if (view->isHidden() || view->alpha() <= 0)
            return false;
    }
    return true;
}

} // namespace

static_assert(FirstRowsTurn::kLatestSeconds == AppDelegate::kSplashSeconds + AppDelegate::kSplashFinishSeconds);

FirstRowsTurn::FirstRowsTurn(ui::Window &window, QObject *owner) : QObject(owner), m_window(&window)
{
    connect(&window, &ui::Window::framePainted, this, [this] {
        // m_came keeps a later frame from calling come a second time.
        if (!m_came && showsTableRows(m_window->rootView()))
            come();
    });
    // The program paints its first frame before its event loop runs any timer, so this comes
    // after it too.
    m_latest = platform::Scheduler::instance().after(kLatestSeconds, platform::guard(this, [this] {
        // Unlike the frame path, the deadline does not look for rows; it comes regardless.
        if (!m_came)
            come();
    }));
}

FirstRowsTurn::~FirstRowsTurn()
{
    m_latest.cancel();
}

void FirstRowsTurn::add(std::function<void()> work)
{
    // Once the turn has come, the batch may already have run, so late work is posted on its own
    // rather than queued.
    if (m_came)
        platform::Scheduler::instance().post(std::move(work));
    else
        m_work.push_back(std::move(work));
}

bool FirstRowsTurn::showsTableRows(ui::View *view)
{
    if (!view || view->isHidden())
        return false;
    if (auto *table = qobject_cast<ui::TableView *>(view); table && isShown(table)) {
        const QRectF visible = table->bounds();
        for (ui::TableViewCell *cell : table->visibleCells()) {
            if (isShown(cell) && cell->frame().intersects(visible))
                return true;
        }
    }
    const QList<ui::View *> children = view->subviews();
    return std::any_of(children.begin(), children.end(), [](ui::View *child) { return showsTableRows(child); });
}

void FirstRowsTurn::come()
{
    m_came = true;
    m_latest.cancel();
    // After the frame, not inside its paint.
    platform::Scheduler::instance().post(platform::guard(this, [this] {
        std::vector<std::function<void()>> work;
        // Swapping out first leaves m_work empty and means nothing a piece does can touch the
        // vector being iterated.
        work.swap(m_work);
        for (std::function<void()> &piece : work)
            piece();
    }));
}
