#pragma once

#include "platform/runtime/WeakSlot.h"
#include "platform/tables/TableRows.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"

#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtGui/QColor>

#include <functional>
#include <memory>
#include <optional>

namespace ui {
class RefreshFooter;
class RefreshHeader;
class TemplateCellHeightCache;
} // namespace ui

class BVTipView;
class BVTableView;

// Loads the pages of a BVTableView and hands them back through resetData()/appendData(), or
// reports a failure through showFail().
class BVTableViewDataDelegate : public platform::WeakAnchor {
public:
    virtual ~BVTableViewDataDelegate() = default;
    virtual void bvTableViewDataLoad(BVTableView *tableView, bool isRefresh) = 0;
};

// A row of the paging table; it is filled from its item.
class BVTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    using ui::TableViewCell::TableViewCell;
    virtual void setData(const QVariant &item, const ui::IndexPath &indexPath)
    {
        Q_UNUSED(item);
        Q_UNUSED(indexPath);
    }
};

// A table that is its own data source: it holds the row items (rows bound to itself, so every
// change of them reloads it at once), pages them through its data delegate (a full page installs
// the load-more footer), and covers itself with a tip when there is nothing to show or the load
// failed.
class BVTableView : public ui::TableView, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString DefaultReuseIdentifier = QStringLiteral("brimvale_cell");
    using ReusedIdProvider = std::function<QString(const QVariant &item, const ui::IndexPath &indexPath)>;
    using ItemClickAction = std::function<void(const QVariant &item, const ui::IndexPath &indexPath)>;
    // What the login tip's button opens; the table only knows it through this hook.
    using LoginAction = std::function<void()>;

    BVTableView(const QRectF &frame, const QColor &themeColor);
    ~BVTableView() override;

    QString className() const override { return QStringLiteral("BVTableView"); }

    void registerClass(const ui::TableView::CellFactory &factory);
    void enableLoadMore(bool enable);
    void appendData(const QVariantList &items, bool showTip);
    void clearData();
    void resetData(const QVariantList &items, bool showTip);
    void deleteRowsAtIndexPaths(const QList<ui::IndexPath> &indexPaths, ui::TableViewRowAnimation animation);
    void loadData();
    QVariant getItem(int index) const;
    // -1 before the first page.
    int getItemsConut() const;
    void showFail();
    void showData();
    void showTipView(qint64 type);

    std::optional<QVariantList> dataItems() const;
    ReusedIdProvider reusedIdProvider() const { return m_reusedIdProvider; }
    void setReusedIdProvider(ReusedIdProvider provider) { m_reusedIdProvider = std::move(provider); }
    ItemClickAction itemClickAction() const { return m_itemClickAction; }
    void setItemClickAction(ItemClickAction action) { m_itemClickAction = std::move(action); }
    QVariant tagData() const { return m_tagData; }
    void setTagData(const QVariant &data) { m_tagData = data; }
    qint64 pageSize() const { return m_pageSize; }
    void setPageSize(qint64 size) { m_pageSize = size; }
    BVTableViewDataDelegate *dataDelegate() const { return m_dataDelegate; }
    void setDataDelegate(BVTableViewDataDelegate *delegate) { m_dataDelegate = delegate; }
    void setLoginAction(LoginAction action) { m_loginAction = std::move(action); }

    BVTipView *tipView() const { return m_tipView; }
    ui::RefreshHeader *refreshHeader() const { return m_header; }
    ui::RefreshFooter *refreshFooter() const { return m_footer; }
    bool isContentHidden() const { return m_contentHidden; }

    // TableViewDataSource
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    // TableViewDelegate
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void willDisplayCell(ui::TableView &tableView, ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

private:
    QString reuseIdentifier(const ui::IndexPath &indexPath) const;
    void setContentHidden(bool hidden);
    void onHeaderRefreshing();
    void onFooterRefreshing();

    BVTipView *m_tipView { nullptr };
    ui::RefreshHeader *m_header { nullptr };
    ui::RefreshFooter *m_footer { nullptr };
    ui::TableRows<QVariant> m_items;
    // Whether a first page has come (the items count from then on).
    bool m_paged { false };
    ReusedIdProvider m_reusedIdProvider;
    ItemClickAction m_itemClickAction;
    LoginAction m_loginAction;
    QVariant m_tagData;
    qint64 m_pageSize { 20 };
    platform::WeakSlot<BVTableViewDataDelegate> m_dataDelegate;
    bool m_contentHidden { false };
    std::unique_ptr<ui::TemplateCellHeightCache> m_heights;
};
