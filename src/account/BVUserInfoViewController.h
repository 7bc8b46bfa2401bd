#pragma once

#include "widgets/BVSettingItemModel.h"

#include "core/net/ReplyEnvelope.h"
#include "core/net/RequestHandle.h"
#include "shell/QBCommonViewController.h"
#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRoute.h"
#include "widgets/BVBaseTableViewCell.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/overlays/HUD.h"
#include "platform/tables/TableView.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>

namespace ui {
class ActionSheet;
class AlertView;
} // namespace ui

// The member profile's first row: the avatar and the name lines (the remark first when there is
// one, then "昵称:" and the nickname).
class BVUserInfoHeaderView : public BVBaseTableViewCell {
    Q_OBJECT
public:
    explicit BVUserInfoHeaderView(const QString &reuseIdentifier = QStringLiteral("header"));
    static QString getId(const QVariant &) { return QStringLiteral("header"); }
    static double getHeight(const QVariant &) { return 80; }

    void setData(const QVariant &item) override;
    ui::Button *btnAvatar() const { return m_avatar.data(); }
    ui::Label *laName1() const { return m_name1.data(); }
    ui::Label *laName2() const { return m_name2.data(); }

private:
    QPointer<ui::Button> m_avatar;
    QPointer<ui::Label> m_name1;
    QPointer<ui::Label> m_name2;
};

// The member profile's last row: "发消息" and "进主页".
class BVUserInfoFooterView : public BVBaseTableViewCell {
    Q_OBJECT
public:
    explicit BVUserInfoFooterView(const QString &reuseIdentifier = QStringLiteral("footer"));
    static QString getId(const QVariant &) { return QStringLiteral("footer"); }
    static double getHeight(const QVariant &) { return 110; }

    void setData(const QVariant &item) override;
    // The screen showing the footer: its navigation when the application has none.
    void setOwner(ui::ViewController *owner) { m_owner = owner; }
    const QJsonObject &userInfo() const { return m_userInfo; }
    ui::Button *btnSendMsg() const { return m_sendMsg.data(); }
    ui::Button *btnToUserHome() const { return m_toUserHome.data(); }

    // Back to the conversation list, friends or community page on the root stack, then the private
    // conversation with the member.
    void chat();
    // The member's community page: the one just below when it is there, else a new one.
    void toUserHome();

private:
    QJsonObject m_userInfo;
    bool m_hasData { false };
    QPointer<ui::ViewController> m_owner;
    QPointer<ui::Button> m_sendMsg;
    QPointer<ui::Button> m_toUserHome;
};

// "详细资料": another member's profile (or one's own) from a row dictionary with its "memberId":
// the header, the extension fields and, for another member, the footer and the relation menu.
class BVUserInfoViewController : public QBCommonViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRemarkLimit = 20;

    explicit BVUserInfoViewController(const QJsonObject &tUser);
    // As registered: opened by name with its parameter set.
    explicit BVUserInfoViewController(const MemberProfileScreen &profile) : BVUserInfoViewController(profile.user) {}
    // Opened by route: its parameter set, or, for a route that names the member only as its item
    // (a member page's "进主页" or a chat portrait), that member.
    BVUserInfoViewController(const MemberProfileScreen &profile, const ScreenRoute &route)
        : BVUserInfoViewController(profile.user.isEmpty() && route.itemId
                                       ? QJsonObject { { QStringLiteral("memberId"), *route.itemId } }
                                       : profile.user)
    {
    }
    ~BVUserInfoViewController() override;
    static BVUserInfoViewController *initWithDefault(const QJsonObject &tUser)
    {
        return new BVUserInfoViewController(tUser);
    }

    void viewDidLoad() override;
    void didTopRightButtonTouched(ui::Button *sender) override;

    QString userId() const { return m_userId; }
    bool isMe() const { return m_isMe; }
    const QJsonObject &tUser() const { return m_tUser; }
    const QJsonObject &userInfo() const { return m_userInfo; }
    bool hasUserInfo() const { return m_hasUserInfo; }
    const QList<BVSettingItem> &settingItems() const { return m_settingItems; }
    ui::TableView *settingTable() const { return m_settingTable.data(); }
    ui::HUD *loadingHUD() const { return m_loadingHUD.data(); }

    // Relation actions.
    void actionCare();
    void actionCancelCare();
    void actionBlack();
    void actionCancelBlack();
    void actionRemark();
    void reportMember();
    // The remark of the alert's "修改".
    void sendRemark(const QString &remark);

    // Table.
    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

private:
    void loadDetail();
    // A relation request held in `request`, `form` with the member's token and the friend's id: a
    // reply accepted under `rule` gives the friendship `flag` = `value`.
    void relation(RequestHandle &request, const QString &operation, const QString &flag, const QJsonValue &value,
                  ReplyRule rule, const QString &successText, bool failureNotice, QJsonObject form = {});
    void setFriendship(const QString &key, const QJsonValue &value);
    QJsonObject shownUser() const { return m_hasUserInfo ? m_userInfo : m_tUser; }

    QJsonObject m_tUser;
    QString m_userId;
    QJsonObject m_userInfo;
    bool m_hasUserInfo { false };
    bool m_isMe { false };
    QList<BVSettingItem> m_settingItems;
    QPointer<ui::TableView> m_settingTable;
    QPointer<ui::HUD> m_loadingHUD;
    RequestHandle m_detailRequest;
    RequestHandle m_relationRequest;
    RequestHandle m_remarkRequest;
};
