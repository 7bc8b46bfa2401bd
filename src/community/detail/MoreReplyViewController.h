#pragma once

#include "community/detail/commentModel.h"

#include "shell/QBCommonViewController.h"
#include "shell/ScreenRoute.h"

#include "widgets/KWCoveredTableView.h"

#include "platform/tables/TableView.h"

#include <QtCore/QPointer>

// What the more-replies screen is opened with: the comment with all its replies (a copy; the
// screen asks nothing and changes nothing). The post detail's module id is the route's module.
struct MoreReplyScreen {
    commentModel model;
};

// One comment of a community post with every reply it has, in one row under the top bar ("回复").
class MoreReplyViewController : public QBCommonViewController, public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kScreenName = QStringLiteral("MoreReplyViewController");

    explicit MoreReplyViewController(const MoreReplyScreen &screen);

    void viewDidLoad() override;

    const commentModel &model() const { return m_model; }
    QString idStr() const { return idString(); }
    KWCoveredTableView *replyTableView() const { return m_replyTableView.data(); }

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForHeader(ui::TableView &tableView, int section) override;

private:
    commentModel m_model;
    QPointer<KWCoveredTableView> m_replyTableView;
};
