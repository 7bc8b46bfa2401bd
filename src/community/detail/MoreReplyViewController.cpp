/*
 * Shows a single reply model in a one-row table beneath a top bar painted for the screen's module.
 * viewDidLoad builds the table once and makes this object its data source and delegate. The table
 * then calls the row methods, which fill and size that row from the model kept at construction.
 */
#include "community/detail/MoreReplyViewController.h"

#include "community/detail/replyTableViewCell.h"

#include "widgets/KWCoveredTableView.h"

MoreReplyViewController::MoreReplyViewController(const MoreReplyScreen &screen) : m_model(screen.model) {}

void MoreReplyViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    configureTopBar();
    topBar().paint(ModuleChrome::forModule(idString()));
    view()->setBackgroundColor(Qt::white);
    topBar().setTitle(QStringLiteral("回复"));
    // Returning here keeps a second viewDidLoad from building a second table.
    if (m_replyTableView)
        return;
    auto *table = new KWCoveredTableView(view()->bounds());
    ui::View *top = topBar().view();
    // The cover reaches the top bar's bottom edge, or the bar's height when the bar has no view.
    table->setTopCoverHeight(top ? top->frame().bottom() : topBar().height());
    table->setBottomCoverHeight(0);
    table->setBottomCoverColor(view()->backgroundColor());
    table->setDataSource(this);
    table->setDelegate(this);
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setScrollsToTop(false);
    // Inserting the table below the top bar keeps the bar drawn over the scrolled rows.
    if (top)
        view()->insertSubviewBelow(table, top);
    else
        view()->addSubview(table);
    m_replyTableView = table;
    table->reloadTableView();
}

int MoreReplyViewController::numberOfRows(ui::TableView &, int)
{
    return 1;
}

ui::TableViewCell *MoreReplyViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &)
{
    // A dequeued cell is reused when the table has one; otherwise a new one is made.
    auto *cell = qobject_cast<replyTableViewCell *>(tableView.dequeueReusableCell(replyTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = new replyTableViewCell(ui::TableViewCellStyle::Subtitle, replyTableViewCell::kReuseIdentifier);
    cell->loadReplyCellDataWithModel(m_model);
    return cell;
}

double MoreReplyViewController::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    // Each row's height is measured from the same model it shows.
    return replyTableViewCell::heightForReplyCellWithModel(m_model);
}

double MoreReplyViewController::heightForHeader(ui::TableView &, int)
{
    return topBar().height();
}
