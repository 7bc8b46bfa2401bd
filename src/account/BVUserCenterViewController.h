#pragma once

#include "widgets/BVSettingItemModel.h"

#include "shell/QBCommonViewController.h"
#include "widgets/BVBaseTableViewCell.h"

#include "core/net/ReplyEnvelope.h"
#include "core/net/RequestHandle.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/tables/TableView.h"

#include <QtCore/QJsonValue>
#include <QtCore/QPointer>

// Told that the member confirmed the log-off of the user centre's footer.
class BVFooterViewDelegate {
public:
    virtual ~BVFooterViewDelegate() = default;
    virtual void settingFooterView(QObject *footer, QObject *logoff) = 0;
};

// The user centre's header: the stretchable background picture with the member's avatar and
// name, or the sign-in look ("登录账号") when nobody is signed in.
class BVUserInfoView : public ui::ImageView {
    Q_OBJECT
public:
    static constexpr double kAvatarSide = 82;

    explicit BVUserInfoView(const QRectF &frame);
    QString className() const override { return QStringLiteral("BVUserInfoView"); }

    // The signed-in member (avatar of "header_url", "name") or the signed-out look.
    void updateUserInfo();
    // The member's community page when signed in, else the sign-in screen.
    void avatarClick();

    // The screen it opens screens from.
    void setOwner(ui::ViewController *owner) { m_owner = owner; }
    ui::Button *userAvatar() const { return m_userAvatar.data(); }
    ui::Label *laUserName() const { return m_laUserName.data(); }

private:
    QPointer<ui::Button> m_userAvatar;
    QPointer<ui::Label> m_laUserName;
    QString m_avatarUrl;
    QPointer<ui::ViewController> m_owner;
};

// The log-off row under the menu: hidden unless a member is signed in; its button asks
// "确定退出登录?" and, confirmed, tells its delegate and leaves the user centre.
class BVFooterView : public BVBaseTableViewCell, public BVFooterViewDelegate {
    Q_OBJECT
public:
    BVFooterView();
    QString className() const override { return QStringLiteral("BVFooterView"); }

    static QString getId(const QVariant &) { return QStringLiteral("footer"); }
    static double getHeight(const QVariant &) { return 100; }

    void setData(const QVariant &item) override;
    void sureOff();
    void alertViewClickedButtonAtIndex(int buttonIndex);
    void settingFooterView(QObject *footer, QObject *logoff) override;

    void setDelegate(BVFooterViewDelegate *delegate) { m_delegate = delegate; }
    // The screen whose navigation the footer leaves by.
    void setOwner(ui::ViewController *owner) { m_owner = owner; }
    ui::Button *btnLogOff() const { return m_btnLogOff.data(); }

private:
    QPointer<ui::Button> m_btnLogOff;
    BVFooterViewDelegate *m_delegate { nullptr };
    QPointer<ui::ViewController> m_owner;
};

// The member's home: the stretchy header, the menu of the member's own screens with the
// counters the server keeps, and the log-off. Signed out every member row answers "请登录".
class BVUserCenterViewController : public QBCommonViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public BVFooterViewDelegate {
    Q_OBJECT
public:
    static constexpr double kHeaderBase = 150;
    static constexpr double kGroupDividerHeight = 10;

    BVUserCenterViewController();
    ~BVUserCenterViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The counters of the signed-in member; signed out, they are cleared.
    void loadMessage();
    // Moves the header with the menu, or stretches it while the menu is pulled down.
    void updateImg();

    // Row actions.
    void myMessage();
    void myInfo();
    void myFriends();
    void myFans();
    void myBlack();
    void myPosts();
    void myComments();
    void myPraise();
    void myFavourite();
    void setting();

    void settingFooterView(QObject *footer, QObject *logoff) override;

    double headerHeight() const { return m_headerHeight; }
    QString detailClass() const { return m_detailClass; }
    ui::TableView *settingTable() const { return m_settingTable.data(); }
    BVUserInfoView *userInfoView() const { return m_userInfoView.data(); }
    const QList<BVSettingItem> &settingItems() const { return m_settingItems; }
    const BVSettingActions &actions() const { return m_actions; }
    BVSettingItem myMessages() const { return m_myMessages; }
    BVSettingItem myPostsRow() const { return m_myPosts; }
    BVSettingItem myCommentsRow() const { return m_myComments; }
    BVSettingItem myJoints() const { return m_myJoints; }
    BVSettingItem myFavouriteRow() const { return m_myFavourite; }

    // The post-detail screen handed to the community lists: the last of the three that exists.
    static QString postDetailClass();
    // Whether some module of the main-UI configuration is a community module ("seekhelp").
    static bool hasCommunityModule();

    // Table.
    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;

private:
    BVSettingItem addRow(const QString &icon, const QString &label, const QString &action);
    bool checkSignedIn();
    void openLists(const QString &type, bool withUser);
    void applyCounters(const ReplyEnvelope &reply);

    double m_headerHeight { kHeaderBase };
    QString m_detailClass;
    BVSettingActions m_actions;
    QPointer<ui::TableView> m_settingTable;
    QPointer<BVUserInfoView> m_userInfoView;
    QList<BVSettingItem> m_settingItems;
    BVSettingItem m_myMessages;
    BVSettingItem m_myPosts;
    BVSettingItem m_myComments;
    BVSettingItem m_myJoints;
    BVSettingItem m_myFavourite;
    RequestHandle m_countersRequest;
    RequestHandle m_messageRequest;
};
