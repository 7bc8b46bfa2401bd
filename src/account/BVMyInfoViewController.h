#pragma once

#include "widgets/BVSettingItemModel.h"

#include "shell/QBCommonViewController.h"
#include "platform/controls/PickerView.h"
#include "platform/tables/TableView.h"
#include "platform/vendor/ImagePickerController.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantMap>


// "我的资料": the signed-in member's own profile as one menu (avatar, nickname, password, phone,
// e-mail, signature, then the extension fields), rebuilt from the stored member values whenever
// it shows. Each row opens its editor; what the editors here change is sent as a member edit at
// once and, once accepted, written to the session and shown.
class BVMyInfoViewController : public QBCommonViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::ImagePickerControllerDelegate {
    Q_OBJECT
public:
    static constexpr double kGroupDividerHeight = 10;

    BVMyInfoViewController();
    ~BVMyInfoViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Rebuilds the rows from the stored member values.
    void initUserInfo();

    // The row actions, by name.
    const BVSettingActions &actions() const { return m_actions; }
    void avatar();
    void nickname();
    void password();
    void mobile();
    void email();
    void signature();
    void gender();
    void address();
    void birthday();
    void qqnum();
    void wechat();
    void interest();

    // The value of the first stored extension entry with that field, else "".
    QString getExtensionValue(const QString &field) const;
    void updateUserInfo(const QJsonObject &fields, const QVariantMap &fileParams = {});
    void updateUserBrithday();
    void updateUserAddress();

    // The rows of the three address wheels for a stored address (see the address picker).
    struct AddressRows {
        int province { 0 };
        int city { 0 };
        int district { 0 };
    };
    static AddressRows addressRows(const QJsonArray &areas, const QString &address);
    // The address a choice of the three wheels stands for.
    static QString addressText(const QJsonArray &areas, const AddressRows &rows);

    ui::TableView *settingTable() const { return m_settingTable.data(); }
    const QList<BVSettingItem> &settingItems() const { return m_settingItems; }
    ui::DatePicker *datePicker() const { return m_datePicker.data(); }
    ui::PickerView *addressPicker() const { return m_addressPicker.data(); }
    const QJsonArray &areaData();

    // Table.
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    // Image picker.
    bool didFinishPickingMedia(ui::ImagePickerController &picker, const ui::ImagePickerMediaInfo &info) override;

private:
    void askText(const QString &title, const QString &field);
    void addRow(int cellType, const QString &label, const QString &value, const QString &action,
                const QString &defValue = {});
    QJsonObject areaAt(const AddressRows &rows, int depth) const;

    BVSettingActions m_actions;
    QPointer<ui::TableView> m_settingTable;
    QList<BVSettingItem> m_settingItems;
    QJsonArray m_areaData;
    bool m_areaLoaded { false };
    AddressRows m_shown;
    QPointer<ui::DatePicker> m_datePicker;
    QPointer<ui::PickerView> m_addressPicker;
};
