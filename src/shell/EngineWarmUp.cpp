/*
 * Decides when to warm the web engine. It starts after a painted frame that shows table rows, or,
 * once the splash deadline has passed, after any painted frame. The frame handler and the deadline
 * timer share three flags. start sets m_started and cancels the timer, so the engine page is
 * requested once. Packages with no list module that opens articles connect nothing, so the engine
 * is never warmed.
 */
#include "shell/EngineWarmUp.h"

#include "shell/AppDelegate.h"
#include "shell/Navigator.h"
#include "shell/ScreenRegistry.h"

#include "core/config/Json_Decoder.h"

#include "platform/navigation/Window.h"
#include "platform/runtime/Guard.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"
#include "platform/views/View.h"
#include "platform/web/WebView.h"

#include <algorithm>

namespace {

bool &enabledFlag()
{
    // Process-wide and off by default; setEnabled writes it and isEnabled reads it.
    static bool enabled = false;
    return enabled;
}

bool isShown(const ui::View *view)
{
    // A view counts as shown only if it and every ancestor are visible with alpha above zero; a
    // null view passes.
    for (; view; view = view->superview()) {
        if (view->isHidden() || view->alpha() <= 0)
            return false;
    }
    return true;
}

} // namespace

static_assert(EngineWarmUp::kLatestSeconds == AppDelegate::kSplashSeconds + AppDelegate::kSplashFinishSeconds);

EngineWarmUp::EngineWarmUp(ui::Window &window, QObject *owner) : QObject(owner), m_window(&window)
{
    if (!packageOpensArticles())
        return;
    connect(&window, &ui::Window::framePainted, this, [this] {
        m_framePainted = true;
        // After the deadline, any painted frame starts the engine, rows or not; before it, only a
        // frame with rows does.
        if (!m_started && (m_latestPassed || showsTableRows(m_window->rootView())))
            start();
    });
    m_latest = platform::Scheduler::instance().after(kLatestSeconds, platform::guard(this, [this] {
        m_latestPassed = true;
        // The deadline alone never starts the engine before a first frame; in that case the next
        // frame handler does.
        if (m_framePainted)
            start();
    }));
}

EngineWarmUp::~EngineWarmUp()
{
    m_latest.cancel();
}

void EngineWarmUp::setEnabled(bool enabled)
{
    enabledFlag() = enabled;
}

bool EngineWarmUp::isEnabled()
{
    return enabledFlag();
}

bool EngineWarmUp::packageOpensArticles()
{
    const ScreenRegistry &registry = ScreenRegistry::shared();
    const QList<PlistModuleListModel> modules = Json_Decoder::get_modulesConfigure();
    return std::any_of(modules.begin(), modules.end(), [&](const PlistModuleListModel &module) {
        // A module qualifies only when it is a list UI, its screen class is registered, and its
        // news detail screen class is registered too.
        return module.uiType() == QLatin1String("listUI") && registry.contains(Navigator::moduleScreenClass(module))
            && registry.contains(Navigator::detailScreenClass(QStringLiteral("news"), module.moduleIdStr()));
    });
}

bool EngineWarmUp::showsTableRows(ui::View *view)
{
    if (!view || view->isHidden())
        return false;
    if (auto *table = qobject_cast<ui::TableView *>(view); table && isShown(table)) {
        const QRectF visible = table->bounds();
        for (ui::TableViewCell *cell : table->visibleCells()) {
            // A cell counts only when it is shown itself and its frame overlaps the table's
            // bounds, so hidden or scrolled-out cells are ignored.
            if (isShown(cell) && cell->frame().intersects(visible))
                return true;
        }
    }
    const QList<ui::View *> children = view->subviews();
    // Depth-first over the whole subtree; the first hit stops the search.
    return std::any_of(children.begin(), children.end(), [](ui::View *child) { return showsTableRows(child); });
}

void EngineWarmUp::start()
{
    m_started = true;
    // Cancelling the deadline keeps its callback from running once the start is under way.
    m_latest.cancel();
    // After the frame, not inside its paint: the engine's start takes the main thread a while.
    platform::Scheduler::instance().post(platform::guard(this, [] { ui::WebView::prepareEnginePage(); }));
}
