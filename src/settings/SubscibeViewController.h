#pragma once

#include "shell/QBCommonViewController.h"

#include "core/config/PlistModuleListModel.h"

#include "platform/tables/TableView.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

// The subscription list: every configured module with a mark; a tap toggles the module's id in
// the user default "pelto_module". Until something is stored every module counts as
// subscribed (its is_sub flag); from the first tap on the stored list alone decides.
class SubscibeViewController : public QBCommonViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kStoreKey = QStringLiteral("pelto_module");
    static inline const QString kCellIdentifier = QStringLiteral("CellForSubscibeList");
    static constexpr double kRowHeight = 64;

    SubscibeViewController();
    ~SubscibeViewController() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    ui::TableView *subscibeTableView() const { return m_subscibeTableView.data(); }
    const QList<PlistModuleListModel> &itemsArray() const { return m_itemsArray; }
    // Whether the module counts as subscribed now.
    bool isSubscribed(const PlistModuleListModel &module) const;
    // The stored list, or nothing while none is stored.
    static std::optional<QStringList> storedModules();

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void resetPlistValue() {}

private:
    void configureTableView();

    QList<PlistModuleListModel> m_itemsArray;
    QPointer<ui::TableView> m_subscibeTableView;
};
