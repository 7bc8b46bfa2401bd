#pragma once

#include "account/LegacyMemberModels.h"

#include "shell/QBCommonViewController.h"
#include "widgets/BVBaseTableViewCell.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/tables/TableView.h"

#include <QtCore/QPointer>

#include <functional>

// A menu row of the older centre: logo, title, a grey side text and an arrow on a white bar.
class VipCenterCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit VipCenterCell(const QString &reuseIdentifier = QStringLiteral("VipCenterCell"));
    ui::ImageView *logoImageView() const { return m_logo.data(); }
    ui::Label *titleLabel() const { return m_title.data(); }
    ui::Label *phoneLB() const { return m_phone.data(); }

private:
    QPointer<ui::ImageView> m_logo;
    QPointer<ui::Label> m_title;
    QPointer<ui::Label> m_phone;
};

// The member card of the older centre: avatar, name, sign-in way and account id.
class VipCenterInfoCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit VipCenterInfoCell(const QString &reuseIdentifier = QStringLiteral("VipCenterInfoCell"));
    ui::ImageView *headImageView() const { return m_head.data(); }
    ui::Label *userNameLabel() const { return m_name.data(); }
    ui::Label *userEmailLabel() const { return m_email.data(); }
    ui::Label *userMemberLabel() const { return m_member.data(); }
    ui::ImageView *platFormLogoImageView() const { return m_platform.data(); }

    // The logo and line of a sign-in way ("sina", "txweibo", "qq", "shouji", "z3q"); none and
    // "" for any other.
    static QString platformLogo(const QString &type);
    static QString platformText(const QString &type);

private:
    QPointer<ui::ImageView> m_head;
    QPointer<ui::Label> m_name;
    QPointer<ui::Label> m_email;
    QPointer<ui::Label> m_member;
    QPointer<ui::ImageView> m_platform;
};

// "个人中心 VIP CENTER": the older personal centre (card, "修改资料", "退出登录").
class VipCenterViewController : public QBCommonViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
    Q_OBJECT
public:
    VipCenterViewController() = default;

    std::function<void()> loginOutCompletedBlock;
    const VipUserInfo &userInfoModel() const { return m_userInfoModel; }
    ui::TableView *vipCenterTableView() const { return m_table.data(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void configureNavView();
    void logOutClick();

    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForHeader(ui::TableView &tableView, int section) override;
    ui::View *viewForHeader(ui::TableView &tableView, int section) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

private:
    VipUserInfo m_userInfoModel;
    QPointer<ui::TableView> m_table;
};
