#pragma once

#include "shell/QBCommonViewController.h"
#include "widgets/BVBaseTableViewCell.h"
#include "widgets/PagedLoader.h"

#include "core/net/RequestHandle.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/overlays/HUD.h"
#include "platform/tables/TableRows.h"
#include "platform/tables/TableView.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>

#include <memory>

// A saved chat group: its picture (the default until one is downloaded) and its name.
class BVMyGroupCell : public BVBaseTableViewCell {
    Q_OBJECT
public:
    BVMyGroupCell();
    QString className() const override { return QStringLiteral("BVMyGroupCell"); }
    static QString getId(const QVariant &) { return QStringLiteral("group"); }
    static double getHeight(const QVariant &) { return 60; }
    void setData(const QVariant &item) override;

    ui::ImageView *avatar() const { return m_avatar.data(); }
    ui::Label *nameLabel() const { return m_name.data(); }
    void layoutSubviews() override;

private:
    QPointer<ui::ImageView> m_avatar;
    QPointer<ui::Label> m_name;
    QPointer<ui::View> m_divider;
};

// "我的群组": the chat groups the member saved to the address book, from the reply cache at
// once and then from the server on every appearance; a row is removed from the address book by
// swiping it or in edit mode, and a tap opens the group's conversation.
class BVMyGroupViewController : public QBCommonViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
    Q_OBJECT
public:
    BVMyGroupViewController();
    ~BVMyGroupViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void didTopRightButtonTouched(ui::Button *sender) override;

    void loadData();
    void parseAndShowList(const QJsonArray &list, bool isLocalData);
    // "<client API base>/group/getdiscussgroup/<member token>".
    static QString listUrl();

    const QList<QJsonValue> &friendsItems() const { return m_groups.rows(); }
    ui::TableView *settingTable() const { return m_settingTable.data(); }
    ui::HUD *loadingHUD() const { return m_loadingHUD.data(); }

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    bool canEditRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void commitEditingStyle(ui::TableView &tableView, ui::TableViewCellEditingStyle style,
                            const ui::IndexPath &indexPath) override;
    ui::TableViewCellEditingStyle editingStyleForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

private:
    void removeGroup(const QString &groupId);

    // The member's groups, bound to the table.
    ui::TableRows<QJsonValue> m_groups;
    QPointer<ui::TableView> m_settingTable;
    QPointer<ui::HUD> m_loadingHUD;
    std::unique_ptr<PagedLoader> m_loader;
    RequestHandle m_removeRequest;
};
