#pragma once

#include "shell/QBCommonViewController.h"

#include "core/config/PlistModuleListModel.h"

#include "platform/tables/TableView.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QPointer>

// The More tab: the modules from the fifth on, one 65-point row each; a tap pushes the module's
// screen. Its top bar comes from the menu's "more" section. The table belongs to the view tree
// (deleted before this screen when the window closes), so the screen only watches it.
class MoreMenuViewController : public QBCommonViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 65;
    static constexpr int kIconTag = 100;
    static constexpr int kNameTag = 101;
    static constexpr int kSeparatorTag = 102;

    MoreMenuViewController() = default;
    ~MoreMenuViewController() override;

    QList<PlistModuleListModel> moreArray() const { return m_moreArray; }
    void setMoreArray(const QList<PlistModuleListModel> &modules) { m_moreArray = modules; }
    double tabbarHeight() const { return m_tabbarHeight; }
    void setTabbarHeight(double height) { m_tabbarHeight = height; }
    QJsonObject moreDic() const { return m_moreDic; }
    ui::TableView *moreTableView() const { return m_moreTableView; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void configureTopViewSelf();
    void didTopLeftButtonTouched(ui::Button *sender) override;

    // The More tab's icons ("module_0.png" and its "_press" form).
    static void setMoreTabBarItemImages(ui::ViewController &screen);

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

private:
    LeftButtonKind moreLeftKind() const;
    RightButtonKind moreRightKind() const;

    QPointer<ui::TableView> m_moreTableView;
    QJsonObject m_moreDic;
    QList<PlistModuleListModel> m_moreArray;
    double m_tabbarHeight { 0 };
};
