/*
 * Declares the settings controller, which is both data source and delegate of its own table and
 * the delegate of the footer. The public accessors expose its layout values, row models, statement
 * box and HUDs. Row actions and the statement-box steps are public members that the row selectors
 * and box callbacks call.
 */
#pragma once

#include "settings/BVSettingFooterView.h"
#include "settings/BVSettingUserInfoView.h"
#include "settings/SettingsKit.h"

#include "widgets/BVSettingItemModel.h"

#include "shell/QBCommonViewController.h"

#include "core/net/RequestHandle.h"

#include "platform/tables/TableView.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

namespace ui {
class HUD;
} // namespace ui

// The newer settings screen on the menu-row kit: weather and background rows (by the
// configuration's switches), cache clearing, feedback, recommendation, the QR code, rating, the
// guide and the about page; a member header in the narrow layout (type 1); a footer with the
// version line and the attribution, which opens the statement box.
class BVSettingViewController : public QBCommonViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public BVSettingFooterViewDelegate {
    Q_OBJECT
public:
    // Height of the rows made from null entries in settingItems.
    static constexpr double kGroupDividerHeight = 10;

    // 0 gives the full-width layout without a member header; 1 gives the 80%-wide layout with the
    // member header and no top bar.
    explicit BVSettingViewController(int type = 0);
    ~BVSettingViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int TYPE() const { return m_type; }
    double WIDTH() const { return m_width; }
    bool hasGuidence() const { return m_hasGuidence; }
    double headerHeight() const { return m_headerHeight; }
    ui::TableView *settingTable() const { return m_settingTable.data(); }
    BVSettingUserInfoView *userInfoView() const { return m_userInfoView.data(); }
    const QList<BVSettingItem> &settingItems() const { return m_settingItems; }
    const BVSettingItem &itemCache() const { return m_itemCache; }
    const BVSettingItem &itemWeather() const { return m_itemWeather; }
    const settingskit::StatementBox &statementBox() const { return m_box; }
    ui::HUD *loadingHUD() const { return m_loadingHUD.data(); }
    BVSettingFooterView *footer() const { return m_footer.data(); }

    // Row actions.
    void weather();
    void background();
    void clearCache();
    void feedback();
    void recommend();
    void qrcode();
    void score();
    void guide();
    void aboutUs();

    void settingFooterView(BVSettingFooterView *footer, bool showReport) override;
    void hiddenMoreActionView();
    void sendButtonClick();
    void cancelButtonClick();
    void sendJuBaoToService();
    void checkGuide();
    // Fills the weather and cache rows and reloads the table; it is a no-op for rows that were
    // never built.
    void initData();
    // Stretches or slides the member header with the table's scroll offset.
    void updateImg();

    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;

private:
    void dropReport();
    BVSettingItem row(const QString &icon, const QString &label, void (BVSettingViewController::*action)());

    int m_type;
    double m_width;
    bool m_hasGuidence { false };
    // viewDidLoad sets this to 150 again and adds the top bar's bottom edge.
    double m_headerHeight { 150 };
    QPointer<ui::TableView> m_settingTable;
    QPointer<BVSettingUserInfoView> m_userInfoView;
    // Display order of section 1; a null entry is a divider row.
    QList<BVSettingItem> m_settingItems;
    // Shared with the list, so a new value shows on the next reload.
    BVSettingItem m_itemCache;
    // Null when the configuration's weather switch is off.
    BVSettingItem m_itemWeather;
    settingskit::StatementBox m_box;
    // HUD of the report started last.
    QPointer<ui::HUD> m_loadingHUD;
    RequestHandle m_reportRequest;
    // The HUD of the report on its way.
    QPointer<ui::HUD> m_reportHUD;
    // Footer cell handed out last by cellForRow.
    QPointer<BVSettingFooterView> m_footer;
    platform::ObserverToken m_showObserver;
    platform::ObserverToken m_hideObserver;
};
