#pragma once

#include "widgets/BVTableView.h"
#include "widgets/KWRefreshTableHeaderView.h"
#include "widgets/PagedLoader.h"

#include "platform/views/ScrollView.h"

#include <QtCore/QPointer>
#include <QtGui/QColor>

#include <functional>
#include <memory>

class KWCoveredTableView;
class LoadStateView;
class QBCommonViewController;

namespace ui {
class ActivityIndicator;
class ImageView;
class TableRowsBinding;
class TableViewDataSource;
class TableViewDelegate;
class View;
} // namespace ui

// A paged list on screen: its PagedLoader, the table that shows it, and the one look of each
// load state. The screen keeps it as a member (so its requests end with the screen), gives it
// the pages' requests and how a page goes into the screen's rows, binds its table once the view
// is made, and loads:
//
//     PagedTable m_list { [](int from) { return pageAddress(from); },
//                         [this](const QJsonValue &data, PagedLoader::Source source) { return applyPage(data, source); } };
//     ...
//     m_list.attach(table);              // after setShowTop/setShowBottom; the screen stays the
//     m_list.showLooksOn(this);          // table's data source and delegate for its rows
//     m_list.load();
//
// A KWCoveredTableView keeps the covered tables' contract: the binding is the delegate of both
// refresh views and watches the table's scrolling (the screen forwards nothing), a release past
// the threshold refreshes or asks the next page, every request's end (however it ended) ends its
// pull on the next turn of the run loop, after the table's reload, and once the server says there
// is no more the load-more end goes until the next refresh. After each applied page the table is
// reloaded. A BVTableView keeps its own header, footer and tip: the binding is its data
// delegate and shows the looks with its tip.
//
// The looks: lookFor(state) is the one mapping from a load state to what shows (loading logo,
// empty, failed or offline card, nothing); after a page is applied, empty or not decides. By
// default the looks are the binding's own LoadStateView cards centred on the table, their button
// refreshing; showLooksOn(screen) shows them as the base screen's tips instead, and a screen with
// a look of its own sets showLook.
//
// A page and the rows it changes reach the table together: with rows (setRows) the page's Apply
// reloads the table through them; without, the binding reloads it as soon as the page is applied,
// before anything else (looks, reports) runs.
class PagedTable : public KWRefreshTableHeaderDelegate, public BVTableViewDataDelegate, private ui::ScrollViewObserver {
public:
    enum class Look { None, Loading, Empty, Failed, Offline };

    PagedTable(PagedLoader::Address address, PagedLoader::Apply apply);
    PagedTable(PagedLoader::RequestFor request, PagedLoader::Apply apply);
    ~PagedTable() override;
    PagedTable(const PagedTable &) = delete;
    PagedTable &operator=(const PagedTable &) = delete;

    // The loader: its options (cache, pageSize, rule, showsContent) and its reports
    // (onServerError, onTransportError, onMalformed) are the screen's; the binding keeps
    // onStateChanged, onPageApplied, onEnded and onNoMore to itself (see the hooks below).
    PagedLoader &loader() { return *m_loader; }
    const PagedLoader &loader() const { return *m_loader; }

    // The rows this list's pages go into (the screen's Apply changes them, which reloads the
    // table it is bound to): they are bound to the table with the list, so attaching another
    // list to a table shows that list's rows, reloaded at once. Set before attach.
    void setRows(ui::TableRowsBinding *rows) { m_rows = rows; }
    ui::TableRowsBinding *rows() const { return m_rows; }

    // Binds a covered table (its refresh views made: setShowTop/setShowBottom first); a table
    // bound before is let go. nullptr lets go. The loader and what it holds stay. A table that
    // this list comes to shows its rows at once (a reload).
    void attach(KWCoveredTableView *table);
    // Binds a paging table: the binding becomes its data delegate.
    void attach(BVTableView *table);
    KWCoveredTableView *table() const { return m_table.data(); }
    BVTableView *pagingTable() const { return m_pagingTable.data(); }

    // The one mapping from a load state to its look.
    static Look lookFor(PagedLoader::State state);
    // The look shown last.
    Look look() const { return m_look; }
    // Shows a look through showLook (or the binding's own cards); a screen calls it where its
    // list shows another look than its state's (a reply the screen could not use, for example).
    void showLook(Look look);
    // Where looks are shown; unset, the binding's own cards on the table.
    std::function<void(Look look)> presentLook;
    // The looks as the base screen's tips over the bound table (addLoadingLogo_OnView,
    // addNoDataOnView, addFailLogoOnView, addNoNetOnView, removeAllTipView).
    void showLooksOn(QBCommonViewController *screen);
    // The colour of the own cards' buttons.
    QColor themeColor;

    // A covered table for a list screen's view, ready to attach: both refresh ends, a clear
    // background, no separators, no scrolling to the top, the refresh circle in the screen's bar
    // colour, the top cover as high as the screen's top bar (`coverWithoutBar` when it has none)
    // and the bottom cover in the view's background. The screen places it (placeUnderTopBar).
    static KWCoveredTableView *makeTable(QBCommonViewController &screen, const QRectF &frame, double coverWithoutBar,
                                         ui::TableViewDataSource *dataSource, ui::TableViewDelegate *delegate);
    // Puts `table` on the screen's view below its top bar, or on top when there is no bar.
    static void placeUnderTopBar(QBCommonViewController &screen, ui::View *table);

    // The first page (PagedLoader::load), then the look of the state it left.
    void load(bool evenWhenFresh = true);
    // A pull-down's load: the load-more end back, then the first page (the stored copy first).
    void refresh();
    // A pull-up's load: the next page; when none is asked the pull ends.
    void loadNext();
    // Ends the pull of that end on the next turn of the run loop (after the table's reload).
    void finishPull(bool head);

    // A pull released past the threshold, before its load starts (head: pull-down).
    std::function<void(bool head)> onPull;
    // After a page was applied and the table reloaded.
    std::function<void(PagedLoader::Source source)> onPageShown;
    // After every request's end, once the binding has ended the pull and shown the look.
    std::function<void(PagedLoader::Page page, PagedLoader::Outcome outcome)> onEnded;
    // After the load-more end went because there is no more.
    std::function<void()> onNoMore;

    // The refresh views' delegate; screens whose refresh methods are named forward to these.
    void refreshTableHeaderDidTriggerRefresh(KWRefreshTableHeaderView *view) override;
    std::optional<bool> refreshTableHeaderDataSourceIsLoading(KWRefreshTableHeaderView *view) override;
    std::optional<QDateTime> refreshTableHeaderDataSourceLastUpdated(KWRefreshTableHeaderView *view) override;
    // Ends that view's pull now.
    void doneLoadingTableViewData(KWRefreshTableHeaderView *view);
    // The covered table's scroll contract (the binding hears these itself).
    void didScroll();
    void didEndDragging();

    // BVTableViewDataDelegate
    void bvTableViewDataLoad(BVTableView *tableView, bool isRefresh) override;

private:
    // Whether the table let go is told that it shows nothing of this list any more.
    enum class Tell { Table, Nothing };

    void bindLoader();
    void detach(Tell tell);
    void switchFootOn(bool on);
    void reloadTable();
    void showOwnLook(Look look);
    void clearOwnLook();

    // ScrollViewObserver
    void scrollViewContentOffsetChanged(ui::ScrollView &scrollView) override;
    void scrollViewDraggingChanged(ui::ScrollView &scrollView) override;

    std::unique_ptr<PagedLoader> m_loader;
    ui::TableRowsBinding *m_rows { nullptr };
    QPointer<KWCoveredTableView> m_table;
    QPointer<BVTableView> m_pagingTable;
    Look m_look { Look::None };
    QPointer<LoadStateView> m_card;
    QPointer<ui::ImageView> m_logo;
    QPointer<ui::ActivityIndicator> m_activity;
    // Cleared when the binding ends, so a pull's end already scheduled does nothing.
    std::shared_ptr<bool> m_alive { std::make_shared<bool>(true) };
};
