#pragma once

#include "account/BVMyFriendsViewController.h"
#include "chat/BVConversionMemberItemCell.h"
#include "chat/ChatScreenSignIn.h"
#include "chat/RCDGroupInfo.h"
#include "chat/RCDRCIMDataSource.h"
#include "core/net/RequestHandle.h"
#include "shell/QBCommonViewController.h"
#include "shell/ScreenInterfaces.h"
#include "widgets/BVBaseTableViewCell.h"
#include "widgets/BVSettingItemModel.h"

#include "platform/runtime/WeakSlot.h"
#include "platform/tables/TableView.h"
#include "platform/vendor/ImagePickerController.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantMap>

#include <array>
#include <optional>

namespace ui {
class Button;
class HUD;
class Label;
} // namespace ui

// "会话详情": the settings of one conversation. A private conversation shows the partner and a
// tile to start a group with more people, "消息免打扰" and "清空消息记录". A group shows its
// members (with add and remove tiles for whom they apply) and its settings: name and picture
// (the manager edits them), do not disturb, saving to the address book, showing nicknames, the
// member's own nickname, clearing the messages, reporting the group and leaving it. A new group
// or added members close the screen and are told to the conversation screen.
class BVConversionDetailViewController : public QBCommonViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public BVConversionDetailDelegate,
                                         public BVFriendsPickDelegate,
                                         public ui::ImagePickerControllerDelegate {
    Q_OBJECT
public:
    static constexpr int kMaxGroupName = 100;
    static constexpr int kMaxNickname = 15;

    explicit BVConversionDetailViewController(const ConversationDetailScreen &details = {});
    ~BVConversionDetailViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didTopRightButtonTouched(ui::Button *sender) override;

    QString targetId() const { return m_targetId; }
    int conversionType() const { return m_conversionType; }
    bool isGroup() const { return m_conversionType != 1; }
    bool isSystemGroup() const { return m_isSystemGroup; }
    bool isEditing() const { return m_isEditing; }
    bool isManager() const;
    const QJsonArray &memberItems() const { return m_memberItems; }
    const QList<BVSettingItem> &settingItems() const { return m_settingItems; }
    const BVSettingActions &actions() const { return m_actions; }
    ui::TableView *dataTable() const { return m_dataTable.data(); }
    const std::optional<RCDGroupInfo> &group() const { return m_group; }

    // Row actions (by the row's selector name).
    void groupName(const ui::IndexPath &indexPath);
    void groupAvatar(const ui::IndexPath &indexPath);
    void notificationStatus(const ui::IndexPath &indexPath);
    void saveToContact(const ui::IndexPath &indexPath);
    void showNickname(const ui::IndexPath &indexPath);
    void nickname(const ui::IndexPath &indexPath);
    void clearHistoryMessage(const ui::IndexPath &indexPath);
    void reportChat();
    void clearAndExit(const ui::IndexPath &indexPath);

    // What the name and nickname dialogs do with "修改": checks the length (UTF-16 units), then
    // sends.
    void renameGroup(const QString &name);
    void renameSelf(const QString &nickname);
    void updateGroupInfo(const QJsonObject &parameters, const QVariantMap &fileParams);
    void updateGroupNickname(const QString &nickname);

    // Grid.
    void avatarClick(BVConversionMemberItemCell *cell, const QJsonObject &entry) override;
    void btnAdd(BVConversionMemberItemCell *cell, const QJsonObject &entry) override;
    void btnRemove(BVConversionMemberItemCell *cell, const QJsonObject &entry) override;
    void removeClick(BVConversionMemberItemCell *cell, const QJsonObject &entry) override;
    // Friend picker.
    void onSelectedFriends(const QJsonArray &friends) override;
    // Image picker.
    bool didFinishPickingMedia(ui::ImagePickerController &picker, const ui::ImagePickerMediaInfo &info) override;

    // Table.
    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForHeader(ui::TableView &tableView, int section) override;
    double heightForFooter(ui::TableView &tableView, int section) override;
    ui::View *viewForFooter(ui::TableView &tableView, int section) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

private:
    void initView();
    void loadMembers();
    void readNotificationStatus();
    void showData();
    void groupDetailArrived(const QJsonObject &data);
    void addRow(BVSettingItem &slot, int cellType, const QString &label, const QString &value, const QString &action,
                const QString &defValue = {});
    void reloadRow(const BVSettingItem &row, ui::TableViewRowAnimation animation);
    void reloadGrid();
    void askText(const QString &title, std::function<void(const QString &)> send);
    void confirm(const QString &message, std::function<void()> action);
    void showProgress();
    void hideProgress();
    // The group's id and name as this screen knows them (the conversation's target when the
    // group record never arrived).
    QString groupIdForRecord() const;
    QString myMemberId() const;

    QString m_targetId;
    int m_conversionType { 1 };
    bool m_isSystemGroup { false };
    std::optional<RCDGroupInfo> m_group;
    platform::WeakSlot<BVConversionChangedDelegate> m_delegate;

    QJsonArray m_memberItems;
    QList<BVSettingItem> m_settingItems;
    BVSettingActions m_actions;
    BVSettingItem m_notificationStatusModel;
    BVSettingItem m_groupNameModel;
    BVSettingItem m_groupAvatarModel;
    BVSettingItem m_saveToContactModel;
    BVSettingItem m_showNicknameModel;
    BVSettingItem m_nickNameModel;
    QPointer<ui::TableView> m_dataTable;
    bool m_isEditing { false };
    bool m_shown { false };
    // The progress indicator of the group call or edit on its way.
    QPointer<ui::HUD> m_progress;
    std::optional<ui::IndexPath> m_tempIndexPath;
    // This group's nickname map, put in place while the screen shows.
    std::optional<RCDRCIMDataSource::GroupUsers> m_groupUsers;

    ChatScreenSignIn m_signIn { this, notice() };
    RequestHandle m_membersRequest;
    RequestHandle m_groupRequest;
    RequestHandle m_editRequest;
    RequestHandle m_nicknameRequest;
};
