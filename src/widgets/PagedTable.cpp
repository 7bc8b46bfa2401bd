#include "widgets/PagedTable.h"

#include "widgets/CoveredTableRefresh.h"
#include "widgets/KWCoveredTableView.h"

#include "shell/LoadStateView.h"
#include "shell/QBCommonViewController.h"

#include "platform/controls/ActivityIndicator.h"
#include "platform/controls/ImageView.h"
#include "platform/runtime/Scheduler.h"
#include "platform/tables/TableRows.h"

PagedTable::PagedTable(PagedLoader::Address address, PagedLoader::Apply apply)
    : m_loader(std::make_unique<PagedLoader>(std::move(address), std::move(apply)))
{
    bindLoader();
}

PagedTable::PagedTable(PagedLoader::RequestFor request, PagedLoader::Apply apply)
    : m_loader(std::make_unique<PagedLoader>(std::move(request), std::move(apply)))
{
    bindLoader();
}

PagedTable::~PagedTable()
{
    *m_alive = false;
    // The rows may end before the binding (a screen's members end in reverse order), and the
    // screen that is the table's data source is ending: nothing is told to the table.
    m_rows = nullptr;
    detach(Tell::Nothing);
    // The loader goes first, so no reply reaches the hooks below while the binding ends.
    m_loader.reset();
    clearOwnLook();
}

void PagedTable::bindLoader()
{
    PagedLoader &loader = *m_loader;
    loader.onStateChanged = [this](PagedLoader::State state) { showLook(lookFor(state)); };
    loader.onNoMore = [this] {
        switchFootOn(false);
        if (onNoMore)
            onNoMore();
    };
    loader.onPageApplied = [this](PagedLoader::Source source, int) {
        if (m_pagingTable)
            return; // the paging table shows its rows and tip as the page goes in
        // Rows bound to the table reloaded it as the page went in.
        if (!m_rows || m_rows->table() != m_table)
            reloadTable();
        showLook(m_loader->hasContent() ? Look::None : Look::Empty);
        if (onPageShown)
            onPageShown(source);
    };
    loader.onEnded = [this](PagedLoader::Page page, PagedLoader::Outcome outcome) {
        using Outcome = PagedLoader::Outcome;
        const bool first = page == PagedLoader::Page::First;
        // A stored page that is still fresh asked nothing, but ends a pull-down it cut short (a
        // tab chosen again while its pull-down was on its way); a first page given up for a
        // later one leaves its pull to that one.
        const bool pulled = outcome != Outcome::Fresh || (first && m_table && m_table->topReloading());
        if (pulled && !(first && outcome == Outcome::Cancelled))
            finishPull(first);
        if (onEnded)
            onEnded(page, outcome);
    };
}

// A table let go may still ask the binding (its refresh views hold it weakly until it ends), but
// the binding answers only for the table it holds: what another table's views ask starts nothing.
void PagedTable::detach(Tell tell)
{
    if (KWCoveredTableView *table = m_table) {
        table->removeObserver(this);
        // The table shows nothing of this list any more; rows another list has bound to the
        // table since stay there.
        if (m_rows && m_rows->table() == table)
            m_rows->bind(nullptr);
        else if (!m_rows && tell == Tell::Table)
            table->reloadTableView();
    }
    m_table.clear();
    m_pagingTable.clear();
}

void PagedTable::attach(KWCoveredTableView *table)
{
    if (table == m_table)
        return;
    detach(Tell::Table);
    clearOwnLook();
    m_table = table;
    if (!table)
        return;
    table->addObserver(this);
    for (KWRefreshTableHeaderView *view : { table->viewTopRefresh(), table->viewBottomRefresh() }) {
        if (view)
            view->setDelegate(this);
    }
    if (m_rows)
        m_rows->bind(table);
    else
        table->reloadTableView();
}

void PagedTable::attach(BVTableView *table)
{
    if (table == m_pagingTable)
        return;
    detach(Tell::Table);
    clearOwnLook();
    m_pagingTable = table;
    if (table)
        table->setDataDelegate(this);
}

// Looks

PagedTable::Look PagedTable::lookFor(PagedLoader::State state)
{
    switch (state) {
    case PagedLoader::State::Idle:
    case PagedLoader::State::Content:
        return Look::None;
    case PagedLoader::State::Loading:
        return Look::Loading;
    case PagedLoader::State::Empty:
        return Look::Empty;
    case PagedLoader::State::Failed:
        return Look::Failed;
    case PagedLoader::State::Offline:
        return Look::Offline;
    }
    return Look::None;
}

void PagedTable::showLook(Look look)
{
    m_look = look;
    if (presentLook) {
        presentLook(look);
        return;
    }
    if (m_pagingTable) {
        // The paging table's own tip: its empty and no-network covers.
        if (look == Look::Empty) {
            m_pagingTable->showData();
        } else if (look == Look::Failed || look == Look::Offline) {
            // A list that never loaded counts as empty, so the no-network tip covers it.
            if (m_pagingTable->getItemsConut() < 0)
                m_pagingTable->resetData({}, false);
            m_pagingTable->showFail();
        }
        return;
    }
    showOwnLook(look);
}

KWCoveredTableView *PagedTable::makeTable(QBCommonViewController &screen, const QRectF &frame, double coverWithoutBar,
                                          ui::TableViewDataSource *dataSource, ui::TableViewDelegate *delegate)
{
    auto *table = new KWCoveredTableView(frame);
    ui::View *bar = screen.topBar().view();
    table->setTopCoverHeight(bar ? bar->frame().bottom() : coverWithoutBar);
    table->setBottomCoverColor(screen.view()->backgroundColor());
    table->setShowTop(true);
    table->setShowBottom(true);
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setScrollsToTop(false);
    table->setRefreshCircleColor(screen.topBar().navColor());
    return table;
}

void PagedTable::placeUnderTopBar(QBCommonViewController &screen, ui::View *table)
{
    // The top bar is only there while it is on the screen's view.
    if (ui::View *bar = screen.topBar().view())
        screen.view()->insertSubviewBelow(table, bar);
    else
        screen.view()->addSubview(table);
}

void PagedTable::showLooksOn(QBCommonViewController *screen)
{
    QPointer<QBCommonViewController> target(screen);
    presentLook = [this, target](Look look) {
        KWCoveredTableView *table = m_table;
        if (!target || !table)
            return;
        switch (look) {
        case Look::None:
            target->loadState().clear();
            break;
        case Look::Loading:
            target->loadState().showLoading(table);
            break;
        case Look::Empty:
            target->loadState().showEmpty(table);
            break;
        case Look::Failed:
            target->loadState().showFailed(table);
            break;
        case Look::Offline:
            target->loadState().showOffline(table);
            break;
        }
    };
}

void PagedTable::clearOwnLook()
{
    if (m_card)
        delete m_card.data();
    if (m_logo)
        delete m_logo.data();
}

void PagedTable::showOwnLook(Look look)
{
    clearOwnLook();
    KWCoveredTableView *table = m_table;
    if (!table || look == Look::None)
        return;
    if (look == Look::Loading) {
        const LoadStateView::LoadingLogo made = LoadStateView::makeLoadingLogo();
        m_logo = made.logo;
        m_activity = made.activity;
        m_logo->setCenter(QPointF(table->width() / 2, table->height() / 2));
        m_activity->startAnimating();
        table->addSubview(m_logo);
        return;
    }
    const LoadStateView::Look card = look == Look::Empty ? LoadStateView::Look::Empty
        : look == Look::Failed                           ? LoadStateView::Look::Failed
                                                         : LoadStateView::Look::Offline;
    m_card = new LoadStateView(card, themeColor);
    m_card->setAction(LoadStateView::actionTitleOf(card), [this] { refresh(); });
    m_card->placeOn(table);
}

// Loading

void PagedTable::load(bool evenWhenFresh)
{
    m_loader->load(evenWhenFresh);
    // A load that found its state unchanged still shows that state's look (a stored page may
    // have changed what was shown).
    showLook(lookFor(m_loader->state()));
}

void PagedTable::refresh()
{
    switchFootOn(true);
    load(true);
}

void PagedTable::loadNext()
{
    if (!m_loader->loadNext())
        finishPull(false);
}

void PagedTable::switchFootOn(bool on)
{
    KWCoveredTableView *table = m_table;
    if (!table)
        return;
    table->setShowBottom(on);
    // The load-more view asks nothing while there is no more.
    if (KWRefreshTableHeaderView *foot = table->viewBottomRefresh())
        foot->setDelegate(on ? this : nullptr);
}

void PagedTable::reloadTable()
{
    if (m_table)
        m_table->reloadTableView();
}

void PagedTable::finishPull(bool head)
{
    KWCoveredTableView *table = m_table;
    if (!table)
        return;
    QPointer<KWCoveredTableView> target(table);
    QPointer<KWRefreshTableHeaderView> view(head ? table->viewTopRefresh() : table->viewBottomRefresh());
    std::weak_ptr<bool> alive = m_alive;
    platform::Scheduler::instance().post([alive, target, view] {
        if (alive.lock() && target && view)
            CoveredTableRefresh::doneLoading(*target, view);
    });
}

// The refresh views and the scrolling

void PagedTable::refreshTableHeaderDidTriggerRefresh(KWRefreshTableHeaderView *view)
{
    CoveredTableRefresh::startLoading(m_table, view, [this](bool head) {
        if (onPull)
            onPull(head);
        if (head)
            refresh();
        else
            loadNext();
    });
}

std::optional<bool> PagedTable::refreshTableHeaderDataSourceIsLoading(KWRefreshTableHeaderView *view)
{
    return CoveredTableRefresh::isLoading(m_table, view);
}

std::optional<QDateTime> PagedTable::refreshTableHeaderDataSourceLastUpdated(KWRefreshTableHeaderView *)
{
    return platform::Scheduler::instance().currentDateTime();
}

void PagedTable::doneLoadingTableViewData(KWRefreshTableHeaderView *view)
{
    if (m_table)
        CoveredTableRefresh::doneLoading(*m_table, view);
}

void PagedTable::didScroll()
{
    if (m_table)
        CoveredTableRefresh::didScroll(*m_table);
}

void PagedTable::didEndDragging()
{
    if (m_table)
        CoveredTableRefresh::didEndDragging(*m_table);
}

void PagedTable::scrollViewContentOffsetChanged(ui::ScrollView &)
{
    didScroll();
}

void PagedTable::scrollViewDraggingChanged(ui::ScrollView &scrollView)
{
    if (!scrollView.isDragging())
        didEndDragging();
}

// The paging table

void PagedTable::bvTableViewDataLoad(BVTableView *tableView, bool isRefresh)
{
    if (tableView != m_pagingTable)
        return;
    if (isRefresh)
        load(true);
    else
        m_loader->loadNext();
}
