#pragma once

#include "account/BVMemberRowCell.h"
#include "shell/QBCommonViewController.h"
#include "widgets/BVBaseTableViewCell.h"

#include "core/net/RequestHandle.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/overlays/HUD.h"
#include "platform/tables/TableView.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QPointer>

// Receives the friend picker's choice.
class BVFriendsPickDelegate {
public:
    virtual ~BVFriendsPickDelegate() = default;
    virtual void onSelectedFriends(const QJsonArray &friends) = 0;
};

// A followed member: avatar, display name and "互粉" for a mutual follow.
class BVFriendsItemCell : public BVMemberRowCell {
    Q_OBJECT
public:
    QString className() const override { return QStringLiteral("BVFriendsItemCell"); }
    void setData(const QVariant &item) override;
};

// A chat group: its picture and name.
class BVChatGroupCell : public BVBaseTableViewCell {
    Q_OBJECT
public:
    BVChatGroupCell();
    QString className() const override { return QStringLiteral("BVChatGroupCell"); }
    static QString getId(const QVariant &) { return QStringLiteral("group"); }
    static double getHeight(const QVariant &) { return 60; }
    void setData(const QVariant &item) override;

    ui::Label *laNickName() const { return m_laNickName.data(); }
    ui::ImageView *ivAvatar() const { return m_ivAvatar.data(); }

private:
    QPointer<ui::ImageView> m_ivAvatar;
    QPointer<ui::Label> m_laNickName;
    QString m_avatarUrl;
};

// "我的通讯录": the app's chat groups and the members the member follows, by the first letter of
// their names' pinyin, with an index. With a delegate set before it loads it is the friend
// picker: check circles, fixed members that cannot be picked, and "确定" hands the picks over.
class BVMyFriendsViewController : public QBCommonViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public BVFriendsPickDelegate {
    Q_OBJECT
public:
    BVMyFriendsViewController();
    ~BVMyFriendsViewController() override;

    void setDelegate(BVFriendsPickDelegate *delegate) { m_delegate = delegate; }
    void setIsSelectedItems(const QStringList &memberIds) { m_isSelectedItems = memberIds; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // The sort key of a display name: person-name pinyin in capitals, ASCII with codes above 95
    // lowered by 32, other scripts transliterated to Latin with what stays non-ASCII dropped.
    static QString pinyinKey(const QString &showName);
    // The index letter of a key: its first character, "#" for an empty key.
    static QString indexLetter(const QString &key);

    void parseAndShowList(const QJsonValue &data);
    void didTopRightButtonTouched(ui::Button *sender) override;
    void onSelectedFriends(const QJsonArray &friends) override;

    static QString listUrl();
    bool selectMode() const { return m_selectMode; }
    ui::TableView *settingTable() const { return m_settingTable.data(); }
    const QList<QJsonArray> &friendsItems() const { return m_friendsItems; }
    const QStringList &localKeys() const { return m_localKeys; }
    const QMap<QString, QJsonObject> &selectedItems() const { return m_selectedItems; }
    ui::HUD *loadingHUD() const { return m_loadingHUD.data(); }

    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForHeader(ui::TableView &tableView, int section) override;
    ui::View *viewForHeader(ui::TableView &tableView, int section) override;
    QStringList sectionIndexTitles(ui::TableView &tableView) override;
    int sectionForSectionIndexTitle(ui::TableView &tableView, const QString &title, int index) override;
    bool canEditRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    ui::TableViewCellEditingStyle editingStyleForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didDeselectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

private:
    void openGroup(const QJsonObject &group);
    void toConversationGroup(const QString &groupId);
    bool pickable(const ui::IndexPath &indexPath) const;

    BVFriendsPickDelegate *m_delegate { nullptr };
    QStringList m_isSelectedItems;
    bool m_selectMode { false };
    QPointer<ui::TableView> m_settingTable;
    QList<QJsonArray> m_friendsItems;
    QStringList m_localKeys;
    QMap<QString, QJsonObject> m_selectedItems;
    QPointer<ui::HUD> m_loadingHUD;
    RequestHandle m_listRequest;
    RequestHandle m_joinRequest;
    RequestHandle m_createGroupRequest;
};
