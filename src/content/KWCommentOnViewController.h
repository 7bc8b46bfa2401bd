#pragma once

#include "content/CommentPerson.h"

#include "core/net/RequestHandle.h"

#include "shell/CommentListScreen.h"
#include "shell/QBCommonViewController.h"
#include "widgets/BVTipView.h"
#include "widgets/KWCoveredTableView.h"
#include "widgets/KWRefreshTableHeaderView.h"
#include "widgets/ListView.h"
#include "widgets/PagedTable.h"

#include "platform/tables/TableRows.h"
#include "platform/tables/TableView.h"

#include <QtCore/QJsonArray>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <memory>
#include <optional>

class ContextModel;

// The comments of one content item, page by page (a PagedTable on the covered table): pull down
// to start again from the first page, pull up for the next. A row opens an action list to report the comment; the bottom bar opens
// the comment sheet. The content item itself is loaded too, so a report can name it.
//
// Opened by name ("KWCommentOnViewController") with the content's detail id (set_idStr) and
// the module id (setIdString); everything starts when its view loads.
class KWCommentOnViewController : public QBCommonViewController,
                                  public CommentListScreen,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public KWRefreshTableHeaderDelegate,
                                  public ListViewDelegate {
    Q_OBJECT
public:
    static constexpr double kBottomBarHeight = 50;
    static constexpr int kPageSize = 20;

    KWCommentOnViewController();
    ~KWCommentOnViewController() override;

    void set_idStr(const QString &contentId) override { m_idStr = contentId; }
    QString idStr() const { return m_idStr; }

    void viewDidLoad() override;

    void initData();
    void addData();
    void getArticleDate();
    void didcommentSend();
    void doneLoadingTableViewData(KWRefreshTableHeaderView *view);
    // Parses one page of comment records: the first page (addData false) replaces the list.
    void commentOnParestJson(const QJsonArray &records, bool addData);

    KWCoveredTableView *commentTableView() const { return m_commentTableView.data(); }
    const QList<std::shared_ptr<CommentPerson>> &commentDataArray() const { return m_comments.rows(); }
    BVTipView *tipView() const { return m_tipView.data(); }
    ui::View *bottomBar() const { return m_bottomBar.data(); }
    ListView *reportListView() const { return m_reportListView.data(); }
    const CommentPerson *articleCommentDate() const { return m_articleCommentDate.get(); }
    const ContextModel *articleDate() const { return m_articleDate.get(); }

    // KWCommentOnViewDelegate
    void commentOnViewShowMessage(const QVariant &title, const QString &message) override;
    void commentOnViewInitData() override;

    void didTopLeftButtonTouched(ui::Button *sender) override;
    void reloadLocalViewData() override;

    // TableViewDataSource
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    // TableViewDelegate
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForHeader(ui::TableView &tableView, int section) override;
    ui::View *viewForHeader(ui::TableView &tableView, int section) override;
    double heightForFooter(ui::TableView &tableView, int section) override;
    ui::View *viewForFooter(ui::TableView &tableView, int section) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    // KWRefreshTableHeaderDelegate
    void refreshTableHeaderDidTriggerRefresh(KWRefreshTableHeaderView *view) override;
    std::optional<bool> refreshTableHeaderDataSourceIsLoading(KWRefreshTableHeaderView *view) override;
    std::optional<QDateTime> refreshTableHeaderDataSourceLastUpdated(KWRefreshTableHeaderView *view) override;

    // ListViewDelegate
    void listViewButtonClick(int index, ListView *view) override;

private:
    enum class TipKind { None, Empty, NoNetwork };

    static PagedLoader::Request pageRequest(const QString &contentId, int from);
    // The loading logo over the view and no tip, while a first page is on its way.
    void showFirstPageLoading();
    // After a first page's request ended: the table reloaded, the tips cleared and, with no
    // comments, the empty or (after a failed transfer) the no-network tip.
    void showFirstPageEnd(bool transportFailed);
    void showTip(TipKind kind);
    void openReportForm();
    ui::Window *appWindowOrKey() const;

    QString m_idStr;
    QPointer<KWCoveredTableView> m_commentTableView;
    // The comments the table shows; the pages go into them.
    ui::TableRows<std::shared_ptr<CommentPerson>> m_comments;
    QPointer<ListView> m_reportListView;
    std::shared_ptr<CommentPerson> m_articleCommentDate;
    std::shared_ptr<ContextModel> m_articleDate;
    QPointer<BVTipView> m_tipView;
    QPointer<ui::View> m_bottomBar;
    // The pages (a pull down or a reload starts again from the first) and the content item.
    PagedTable m_list;
    RequestHandle m_articleRequest;
};
