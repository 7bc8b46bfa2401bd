/*
 * Runs the conversation-detail screen: a grid of member tiles in table section 0 and a list of
 * settings rows in section 1, for a private or a group conversation. viewDidLoad builds the view,
 * then loadMembers builds the row models and asks for the member list. For a group,
 * groupDetailArrived filters the list, and showData appends the add and remove tiles and reloads.
 * A tapped row's selector string is looked up in m_actions, and that handler sends a request whose
 * handle is kept in a member, so replacing the handle or closing the screen drops the earlier
 * request. m_tempIndexPath links a prompt to its reply, and m_shown decides whether group
 * nicknames are pushed to the shared data source.
 */
#include "chat/BVConversionDetailViewController.h"

#include "account/AccountScreenKit.h"
#include "account/BVUserInfoViewController.h"
#include "chat/BVChatHelper.h"
#include "chat/BVMessageListViewController.h"
#include "chat/RCDataBaseManager.h"
#include "core/common/CommonFun.h"
#include "core/Theme.h"
#include "core/net/BVHttp.h"
#include "core/net/BVHttpTool.h"
#include "core/net/KWRequest.h"
#include "core/net/ReplyEnvelope.h"
#include "shell/Navigator.h"
#include "shell/PicturePick.h"
#include "shell/ScreenKit.h"
#include "shell/ScreenRoute.h"
#include "widgets/BVSettingItemCell.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/im/RCIMClient.h"
#include "platform/im/RCMessageContent.h"
#include "platform/overlays/AlertView.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Font.h"
#include "platform/text/TextField.h"

#include <QtCore/QJsonDocument>

#include <cmath>

using platform::im::ConversationType;
using platform::im::RCIMClient;
using platform::json::textOrEmpty;

namespace {

using Cell = BVConversionMemberItemCell;

// Matches the two ids that showData gives to the add and remove tiles, so server lists and partner
// scans can skip them.
bool isMarker(const QString &userId)
{
    return userId == Cell::kAddKey || userId == Cell::kRemoveKey;
}

// A status line of the conversation: the raw JSON {"message": text}, with no push content.
void announce(ConversationType type, const QString &targetId, const QString &text)
{
    // The content carries only raw JSON, so each client gets exactly the {"message": text} object
    // built here.
    auto content = std::make_shared<platform::im::RCStatusMessage>();
    content->setRawJSONData(QJsonDocument(QJsonObject { { QStringLiteral("message"), text } }).toJson(QJsonDocument::Compact));
    // Empty success and error callbacks are passed, so nothing here learns whether the status line
    // was delivered.
    RCIMClient::sharedRCIMClient().sendMessage(type, targetId, content, QString(), {}, {});
}

} // namespace

// Copies the conversation's identity and delegate. m_group is set only when the caller supplied a
// group, so every later use checks it first.
BVConversionDetailViewController::BVConversionDetailViewController(const ConversationDetailScreen &details)
    : m_targetId(details.targetId),
      m_conversionType(details.conversionType),
      m_isSystemGroup(details.isSystemGroup),
      m_delegate(details.delegate)
{
    if (details.group)
        m_group = RCDGroupInfo(details.group->groupId, details.group->groupName, details.group->portraitUri,
                               details.group->systemGroup, details.group->showNickname);
    // Maps the selector string of each settings row to its handler, and each key must equal the
    // selector that loadMembers gives the row. "reportChat" has no colon and ignores the index
    // path, while the others receive the tapped row's path.
    m_actions = BVSettingActions {
        { QStringLiteral("groupName:"), [this](const ui::IndexPath &path) { groupName(path); } },
        { QStringLiteral("groupAvatar:"), [this](const ui::IndexPath &path) { groupAvatar(path); } },
        { QStringLiteral("notificationStatus:"), [this](const ui::IndexPath &path) { notificationStatus(path); } },
        { QStringLiteral("saveToContact:"), [this](const ui::IndexPath &path) { saveToContact(path); } },
        { QStringLiteral("showNickname:"), [this](const ui::IndexPath &path) { showNickname(path); } },
        { QStringLiteral("nickname:"), [this](const ui::IndexPath &path) { nickname(path); } },
        { QStringLiteral("clearHistoryMessage:"), [this](const ui::IndexPath &path) { clearHistoryMessage(path); } },
        { QStringLiteral("reportChat"), [this](const ui::IndexPath &) { reportChat(); } },
        { QStringLiteral("clearAndExit:"), [this](const ui::IndexPath &path) { clearAndExit(path); } },
    };
}

BVConversionDetailViewController::~BVConversionDetailViewController() = default;

// Read from the user defaults on every call, so the value follows the member currently signed in.
QString BVConversionDetailViewController::myMemberId() const
{
    return platform::UserDefaults::standard().stringForKey(QStringLiteral("memberId"));
}

QString BVConversionDetailViewController::groupIdForRecord() const
{
    // Falls back to the conversation's target id when no group is known or its id is empty.
    return m_group && !m_group->groupId().isEmpty() ? m_group->groupId() : m_targetId;
}

void BVConversionDetailViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    // initView runs first so m_dataTable exists before any member result reloads it.
    initView();
    loadMembers();
}

void BVConversionDetailViewController::initView()
{
    view()->setBackgroundColor(theme::groupedBackground());
    configureTopBar();
    topBar().paint(ModuleChrome::forModule(idString()));
    topBar().setTitle(QStringLiteral("会话详情"));
    // The bar's right button becomes a plain "取消" text button, hidden until btnRemove turns on
    // removal mode and shown until didTopRightButtonTouched ends it.
    if (ui::Button *right = topBar().rightButton()) {
        right->setImage(ui::Image(), ui::ControlStateNormal);
        right->setImage(ui::Image(), ui::ControlStateHighlighted);
        right->setTitle(QStringLiteral("取消"), ui::ControlStateNormal);
        right->titleLabel()->setFont(ui::Font::systemFont(14));
        right->setHidden(true);
    }
    m_dataTable = accountkit::makeTableBelowBar(*this, this, this);
}

void BVConversionDetailViewController::addRow(BVSettingItem &slot, int cellType, const QString &label,
                                              const QString &value, const QString &action, const QString &defValue)
{
    // Each call makes a fresh model and also stores it in the caller's slot, so specific rows can
    // be found and changed later. Passing the same slot twice, as `row` is in loadMembers, leaves
    // it pointing at the last row.
    slot = std::make_shared<BVSettingItemModel>();
    slot->cellType = cellType;
    slot->label = label;
    slot->value = value;
    slot->defValue = defValue;
    slot->selector = action;
    m_settingItems.append(slot);
}

void BVConversionDetailViewController::loadMembers()
{
    // Row order for a group: name, avatar, a nullptr divider, do-not-disturb, save to contacts
    // (not for system groups), show nicknames, own nickname, clear history, report, and
    // delete-and-exit. A private chat gets only do-not-disturb and clear history.
    m_settingItems.clear();
    BVSettingItem row;
    if (isGroup()) {
        addRow(m_groupNameModel, BVSettingItemModel::PlainValue, QStringLiteral("群名称"), m_group ? m_group->groupName() : QString(),
               QStringLiteral("groupName:"));
        addRow(m_groupAvatarModel, BVSettingItemModel::ImageValue, QStringLiteral("群标志图"),
               m_group ? m_group->portraitUri() : QString(), QStringLiteral("groupAvatar:"),
               QStringLiteral("bv_chat_group_default_2x"));
        m_settingItems.append(nullptr);
    }
    addRow(m_notificationStatusModel, BVSettingItemModel::Switch, QStringLiteral("消息免打扰"), QString(),
           QStringLiteral("notificationStatus:"));
    if (isGroup()) {
        // The save row and its model exist only if the group was not a system group when the rows
        // were built. m_saveToContactModel stays null otherwise, which is why groupDetailArrived
        // checks it.
        if (!m_isSystemGroup)
            addRow(m_saveToContactModel, BVSettingItemModel::Switch, QStringLiteral("保存到通讯录"), QString(),
                   QStringLiteral("saveToContact:"));
        addRow(m_showNicknameModel, BVSettingItemModel::Switch, QStringLiteral("显示群昵称"), QString(),
               QStringLiteral("showNickname:"));
        // A showNickname text of "1" means on, the same encoding that showNickname writes back
        // into m_group.
        m_showNicknameModel->switchOn = m_group && m_group->showNickname().toInt() == 1;
        addRow(m_nickNameModel, BVSettingItemModel::PlainValue, QStringLiteral("群昵称"), QString(), QStringLiteral("nickname:"));
    }
    addRow(row, BVSettingItemModel::Arrow, QStringLiteral("清空消息记录"), QString(), QStringLiteral("clearHistoryMessage:"));
    if (isGroup()) {
        addRow(row, BVSettingItemModel::Arrow, QStringLiteral("举报群组"), QString(), QStringLiteral("reportChat"));
        addRow(row, BVSettingItemModel::ActionButton, QStringLiteral("删除并退出"), QString(), QStringLiteral("clearAndExit:"));
    }

    if (isGroup()) {
        // Per BVChatHelper, the result can come twice, first from the reply cache and then from
        // the server, so groupDetailArrived must rebuild its state on each call. Failures and
        // non-object data are dropped without notice.
        m_membersRequest = BVChatHelper::getGroupInfo(
            m_targetId, [this](int code, const QString &, const QJsonValue &data) {
                if (code == 0 && data.isObject())
                    groupDetailArrived(data.toObject());
            });
    } else {
        RCDRCIMDataSource::shareInstance().getUserInfoWithUserId(
            m_targetId, platform::guard(this, [this](const platform::im::RCUserInfo &user) {
                // A private chat's grid holds just the partner, then showData adds the add tile
                // and leaves out the remove tile, because that is only for groups.
                m_memberItems = QJsonArray { QJsonObject { { QStringLiteral("userId"), user.userId },
                                                           { QStringLiteral("userName"), user.name },
                                                           { QStringLiteral("userAvatar"), user.portraitUri } } };
                showData();
            }));
    }
    // Only sets the switch model and does not reload the row. The row shows the value at the next
    // table reload or on the reload in viewWillAppear.
    readNotificationStatus();
}

void BVConversionDetailViewController::readNotificationStatus()
{
    // A status of 0 is shown as do-not-disturb on, the same meaning notificationStatus uses when
    // it writes the switch back.
    RCIMClient::sharedRCIMClient().getConversationNotificationStatus(
        ConversationType(m_conversionType), m_targetId,
        platform::guard(this, [this](int status) { m_notificationStatusModel->switchOn = status == 0; }), {});
}

void BVConversionDetailViewController::groupDetailArrived(const QJsonObject &data)
{
    // Only entries that name a member become tiles: anything else in the list has nobody to show.
    m_memberItems = QJsonArray();
    for (const QJsonValue &entry : data.value(QStringLiteral("users")).toArray()) {
        // Accepts the id as text or as a whole number. For example, users [{userId: 7, userName:
        // "A"}, {userId: ""}] keeps only the first entry, whose id is "7".
        const QString userId = platform::json::stringOrWholeNumber(entry.toObject().value(QStringLiteral("userId")));
        if (!userId.isEmpty() && !isMarker(userId))
            m_memberItems.append(entry);
    }
    // Maps each kept member's id to the name in that entry. The map is shared with the data
    // source, so chat screens can show group nicknames.
    RCDRCIMDataSource::GroupUsers users;
    for (const QJsonValue &entry : m_memberItems)
        users.insert(Cell::userIdOf(entry), textOrEmpty(entry.toObject().value(QStringLiteral("userName"))));
    m_groupUsers = users;
    // Pushed only while the screen is visible, because viewWillAppear pushes it later otherwise
    // and viewWillDisappear takes it back.
    if (m_shown)
        RCDRCIMDataSource::shareInstance().setGroupUsers(m_groupUsers);
    // Fills the own-nickname row from the signed-in member's entry. If the member is not in the
    // list, the row keeps its value.
    if (users.contains(myMemberId()))
        m_nickNameModel->value = users.value(myMemberId());
    const QJsonObject info = data.value(QStringLiteral("group_info")).toObject();
    // Refreshes the helper's group cache only when the reply names a group id, and scales the
    // avatar URL to 100×100.
    if (const QString id = textOrEmpty(info.value(QStringLiteral("id"))); !id.isEmpty())
        BVChatHelper::refreshGroupInfo(id, textOrEmpty(info.value(QStringLiteral("groupName"))),
                                       CommonFun::setImageUrl(info.value(QStringLiteral("avatar")), QSizeF(100, 100)));
    // Updated on every delivery. It affects the add tile and isManager, but the settings rows
    // built in loadMembers are not rebuilt.
    m_isSystemGroup = platform::json::intValue(info.value(QStringLiteral("isSystem"))) == 1;
    if (m_saveToContactModel)
        m_saveToContactModel->switchOn = platform::json::intValue(info.value(QStringLiteral("isSave"))) == 1;
    showData();
}

void BVConversionDetailViewController::showData()
{
    // Tiles are appended after the members, so the members must be rebuilt before each call or the
    // markers would repeat. System groups get no add tile.
    if (!m_isSystemGroup)
        m_memberItems.append(QJsonObject { { QStringLiteral("userId"), BVConversionMemberItemCell::kAddKey } });
    // Only the manager of a group gets the remove tile, and isManager still sees a member first,
    // because the add tile was appended at the end.
    if (isGroup() && isManager())
        m_memberItems.append(QJsonObject { { QStringLiteral("userId"), BVConversionMemberItemCell::kRemoveKey } });
    if (m_dataTable)
        m_dataTable->reloadData();
}

bool BVConversionDetailViewController::isManager() const
{
    // The manager is whoever comes first in the grid, the creator per BVChatHelper::createGroup's
    // member order. System groups never have a manager.
    return !m_isSystemGroup && !m_memberItems.isEmpty() && Cell::userIdOf(m_memberItems.first()) == myMemberId();
}

void BVConversionDetailViewController::viewWillAppear(bool animated)
{
    QBCommonViewController::viewWillAppear(animated);
    // Set before the names are pushed, so member results that arrive while the screen shows are
    // pushed too.
    m_shown = true;
    // This group's names while the screen shows (a profile pushed over it shows members' own).
    if (isGroup() && m_groupUsers)
        RCDRCIMDataSource::shareInstance().setGroupUsers(m_groupUsers);
    // The do-not-disturb setting is kept in the member's chat store, which the sign-in opens.
    m_signIn.signInIfNeeded([this] {
        readNotificationStatus();
        reloadRow(m_notificationStatusModel, ui::TableViewRowAnimation::None);
    });
}

void BVConversionDetailViewController::viewWillDisappear(bool animated)
{
    QBCommonViewController::viewWillDisappear(animated);
    m_shown = false;
    // Clears the shared names only if they are still this screen's, so names set by another screen
    // stay in place.
    if (isGroup() && m_groupUsers && RCDRCIMDataSource::shareInstance().groupUsers() == m_groupUsers)
        RCDRCIMDataSource::shareInstance().setGroupUsers(std::nullopt);
}

void BVConversionDetailViewController::didTopRightButtonTouched(ui::Button *sender)
{
    if (sender)
        sender->setHidden(true);
    // Leaves removal mode. The grid is redrawn without the per-tile remove controls, and the right
    // button is hidden again.
    m_isEditing = false;
    reloadGrid();
}

void BVConversionDetailViewController::reloadGrid()
{
    // Reloads only section 0, the member grid. The settings rows are not reloaded.
    if (m_dataTable)
        m_dataTable->reloadSections({ 0 }, ui::TableViewRowAnimation::Fade);
}

void BVConversionDetailViewController::reloadRow(const BVSettingItem &row, ui::TableViewRowAnimation animation)
{
    // A setting model's position in m_settingItems is its row in section 1. A null model is
    // rejected because indexOf would match the nullptr divider.
    const qsizetype index = m_settingItems.indexOf(row);
    if (m_dataTable && row && index >= 0)
        m_dataTable->reloadRows({ ui::IndexPath(1, int(index)) }, animation);
}

void BVConversionDetailViewController::showProgress()
{
    // At most one indicator at a time, so nested requests share one until the first reply hides
    // it.
    if (!m_progress)
        m_progress = ui::HUD::showHUDAddedTo(view(), true);
}

void BVConversionDetailViewController::hideProgress()
{
    // The indicator leaves the view once its hiding has run.
    if (m_progress)
        m_progress->hide(true);
    // Forgets the indicator even if it was already gone, so the next showProgress creates a new
    // one.
    m_progress = nullptr;
}

// Grid.

void BVConversionDetailViewController::avatarClick(BVConversionMemberItemCell *, const QJsonObject &entry)
{
    platform::Log::line(QStringLiteral("avatar avatarClick %1").arg(Cell::userIdOf(entry)));
    // Opens the profile of the tapped member, keyed by "memberId".
    Navigator::show(BVUserInfoViewController::initWithDefault(QJsonObject { { QStringLiteral("memberId"), Cell::userIdOf(entry) } }), this);
}

void BVConversionDetailViewController::btnAdd(BVConversionMemberItemCell *, const QJsonObject &entry)
{
    platform::Log::line(QStringLiteral("avatar btnAdd %1").arg(Cell::userIdOf(entry)));
    // Every id in the grid, marker ids included, is passed as already selected, so the picker can
    // mark current members. The choice comes back through onSelectedFriends because this screen is
    // the delegate.
    QStringList fixed;
    for (const QJsonValue &member : m_memberItems)
        fixed << Cell::userIdOf(member);
    platform::Log::line(QStringLiteral("members:%1").arg(fixed.join(u',')));
    auto *picker = new BVMyFriendsViewController;
    picker->setDelegate(this);
    picker->setIsSelectedItems(fixed);
    Navigator::show(picker, this);
}

void BVConversionDetailViewController::btnRemove(BVConversionMemberItemCell *, const QJsonObject &entry)
{
    platform::Log::line(QStringLiteral("avatar btnRemove %1").arg(Cell::userIdOf(entry)));
    // Removal mode stays on until the cancel button is pressed. cellForRow passes the flag to each
    // grid row.
    m_isEditing = true;
    if (ui::Button *right = topBar().rightButton())
        right->setHidden(false);
    reloadGrid();
}

void BVConversionDetailViewController::removeClick(BVConversionMemberItemCell *, const QJsonObject &entry)
{
    const QString userId = Cell::userIdOf(entry);
    platform::Log::line(QStringLiteral("avatar removeClick %1").arg(userId));
    showProgress();
    // m_groupRequest holds every group request. Assigning a new handle drops the previous one,
    // which cancels that request and its result. On failure the server's message is shown, and on
    // success only the first tile with that id is removed.
    m_groupRequest = BVChatHelper::removeGroupMembers(
        m_targetId, userId, [this, userId](int code, const QString &message, const QJsonValue &) {
            hideProgress();
            if (code != 0) {
                notice().show(QString(), message);
                return;
            }
            for (int i = 0; i < m_memberItems.size(); ++i) {
                if (Cell::userIdOf(m_memberItems.at(i)) == userId) {
                    m_memberItems.removeAt(i);
                    break;
                }
            }
            // Removal mode stays for the next one.
            reloadGrid();
        });
}

void BVConversionDetailViewController::onSelectedFriends(const QJsonArray &friends)
{
    platform::Log::line(QStringLiteral("select friend: %1").arg(QString::fromUtf8(QJsonDocument(friends).toJson(QJsonDocument::Compact))));
    showProgress();
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    // A private chat becomes a new group, and an existing group gets the picked friends added.
    if (!isGroup()) {
        // The signed-in member first (the creator), then the partner, then the picked friends.
        QJsonArray members { QJsonObject { { QStringLiteral("memberId"), myMemberId() },
                                           { QStringLiteral("nickName"), defaults.stringForKey(QStringLiteral("name")) } } };
        // Takes grid entries up to the first marker tile, so only the partner joins. For example,
        // me "1", partner "2" and a picked friend "3" give the members [1, 2, 3].
        for (const QJsonValue &entry : m_memberItems) {
            if (isMarker(Cell::userIdOf(entry)))
                break;
            members.append(QJsonObject { { QStringLiteral("memberId"), Cell::userIdOf(entry) },
                                         { QStringLiteral("nickName"), textOrEmpty(entry.toObject().value(QStringLiteral("userName"))) } });
        }
        for (const QJsonValue &picked : friends)
            members.append(picked);
        m_groupRequest = BVChatHelper::createGroup(
            members, [this](int code, const QString &message, const QJsonValue &data) {
                hideProgress();
                if (code != 0) {
                    notice().show(QString(), message);
                    return;
                }
                const QString groupId = platform::json::stringOrWholeNumber(data.toObject().value(QStringLiteral("id")));
                // A reply without the new group's id has made no group this screen could open.
                if (groupId.isEmpty()) {
                    notice().show(QString(), QStringLiteral("数据异常"));
                    return;
                }
                // The screen switches to the new group before it leaves, so the type and target
                // read later refer to the group.
                m_conversionType = int(ConversationType::Group);
                m_targetId = groupId;
                // The status line names the creator with the "name" stored in user defaults.
                announce(ConversationType::Group, groupId,
                         QStringLiteral("%1 发起了群聊").arg(platform::UserDefaults::standard().stringForKey(QStringLiteral("name"))));
                // The delegate is read before the screen leaves the navigation stack, and it is
                // told only if it is still non-null.
                BVConversionChangedDelegate *delegate = m_delegate.get();
                Navigator::remove(this, false);
                if (delegate)
                    delegate->conversationChanged(groupId, int(ConversationType::Group));
            });
        return;
    }
    // The picked entries are sent unchanged. On success the screen closes with animation and the
    // delegate receives the same entries.
    m_groupRequest = BVChatHelper::addGroupMembers(
        m_targetId, friends, [this, friends](int code, const QString &message, const QJsonValue &) {
            hideProgress();
            if (code != 0) {
                notice().show(QString(), message);
                return;
            }
            BVConversionChangedDelegate *delegate = m_delegate.get();
            Navigator::remove(this, true);
            if (delegate)
                delegate->conversationMemberAdd(friends);
        });
}

// Settings rows.

void BVConversionDetailViewController::askText(const QString &title, std::function<void(const QString &)> send)
{
    // Shows an alert with one text field. Button 1 is "修改", and only that button sends the text.
    ui::AlertView::present(title, QString(), QStringLiteral("取消"), { QStringLiteral("修改") }, {},
                           [this, send](ui::AlertView &alert) {
                               alert.setAlertViewStyle(ui::AlertView::Style::PlainTextInput);
                               // The QPointer stops the callback from reading a field of an alert
                               // that is already destroyed. If the field is missing, an empty
                               // string is sent, which the rename checks reject.
                               QPointer<ui::AlertView> shown(&alert);
                               alert.callback = platform::guard(this, [shown, send](int index) {
                                   if (index != 1 || !shown)
                                       return;
                                   ui::TextField *text = shown->textFieldAtIndex(0);
                                   send(text ? text->text() : QString());
                               });
                           });
}

void BVConversionDetailViewController::confirm(const QString &message, std::function<void()> action)
{
    // Runs the action only for button 1, "确定". The guard stops it once the screen is gone.
    ui::AlertView::present(QStringLiteral("提示"), message, QStringLiteral("取消"), { QStringLiteral("确定") },
                           platform::guard(this, [action](int index) {
                               if (index == 1)
                                   action();
                           }));
}

void BVConversionDetailViewController::groupName(const ui::IndexPath &indexPath)
{
    // Only the manager may rename the group. Other members' taps do nothing.
    if (!isManager())
        return;
    // Kept so the reply can reload the tapped row. A second prompt before the reply overwrites it.
    m_tempIndexPath = indexPath;
    askText(QStringLiteral("修改群名称"), [this](const QString &text) { renameGroup(text); });
}

void BVConversionDetailViewController::renameGroup(const QString &name)
{
    // The length is counted in QString units against kMaxGroupName. An empty or too-long name is
    // rejected before any request is sent.
    if (name.isEmpty())
        notice().show(QString(), QStringLiteral("群名称不能为空"));
    else if (name.size() > kMaxGroupName)
        notice().show(QString(), QStringLiteral("群名称过长"));
    else
        updateGroupInfo(QJsonObject { { QStringLiteral("groupName"), name } }, {});
}

void BVConversionDetailViewController::groupAvatar(const ui::IndexPath &indexPath)
{
    // Same manager rule as the name. The picked image is handled in didFinishPickingMedia.
    if (!isManager())
        return;
    m_tempIndexPath = indexPath;
    picturepick::offerSources(this, this);
}

bool BVConversionDetailViewController::didFinishPickingMedia(ui::ImagePickerController &picker, const ui::ImagePickerMediaInfo &info)
{
    const ui::Image picked = picturepick::pickedImage(info);
    // Closes the picker before the upload starts. Returning true covers both the empty pick and
    // the upload.
    picturepick::close(picker);
    if (picked.isNull())
        return true;
    // Scaled like the member's own avatar.
    updateGroupInfo(QJsonObject(), picturepick::avatarMedia(picturepick::avatarPng(picked.image())));
    return true;
}

void BVConversionDetailViewController::updateGroupInfo(const QJsonObject &parameters, const QVariantMap &fileParams)
{
    // The caller's fields plus the group id and the access token. A rename sends no files, and an
    // avatar change sends no text fields.
    QJsonObject form = parameters;
    form.insert(QStringLiteral("groupId"), m_targetId);
    form.insert(QStringLiteral("accessToken"), platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey")));
    const QString url = BVHttp::clientApiBase() + QStringLiteral("/group/edit");
    showProgress();
    m_editRequest = KWRequest::sharedRequestInstance().upload(
        url, form, fileParams, KWRequest::MediaMode::Single, {}, ReplyRule::CodeOptional,
        [this](const ReplyEnvelope &reply, const HttpError &error) {
            hideProgress();
            // Transport failures show "更新失败". A reply with no verdict ends after logging, with
            // nothing shown.
            if (error.isError()) {
                notice().show(QString(), QStringLiteral("更新失败"));
                return;
            }
            platform::Log::line(QStringLiteral("res %1").arg(QString::fromUtf8(QJsonDocument::fromVariant(reply.reply.toVariant()).toJson(QJsonDocument::Compact))));
            if (!reply.hasVerdict())
                return;
            if (reply.isServerError()) {
                // The server's message becomes the alert title.
                notice().show(reply.msg, QString());
                return;
            }
            notice().show(QString(), QStringLiteral("修改成功"));
            // The rows change only when a prompt set m_tempIndexPath. Every current caller path
            // sets it first.
            if (!m_tempIndexPath)
                return;
            const QJsonObject data = reply.data.toObject();
            // Without a known group a bare record is made here. Its system flag is "1" or "0" from
            // m_isSystemGroup, so the store gets a complete entry.
            if (!m_group)
                m_group = RCDGroupInfo(m_targetId, QString(), QString(), m_isSystemGroup ? QStringLiteral("1") : QStringLiteral("0"),
                                       QString());
            if (!data.isEmpty()) {
                // A name the reply does not carry as text leaves the known one in place.
                if (const QString name = platform::json::stringOrWholeNumber(data.value(QStringLiteral("groupName"))); !name.isEmpty())
                    m_group->setGroupName(name);
                // The avatar changes only when the reply carries it as an object. For example,
                // data {"groupName": "X"} renames the group and keeps the old picture.
                if (data.value(QStringLiteral("avatar")).isObject())
                    m_group->setPortraitUri(CommonFun::setImageUrl(data.value(QStringLiteral("avatar")), QSizeF(100, 100)));
            }
            m_groupNameModel->value = m_group->groupName();
            m_groupAvatarModel->value = m_group->portraitUri();
            // The updated group is written to the local chat database after the row models, so
            // both show the same name and picture.
            RCDataBaseManager::shareInstance().insertGroupToDB(*m_group);
            if (m_dataTable)
                m_dataTable->reloadRows({ *m_tempIndexPath }, ui::TableViewRowAnimation::Fade);
            // Clearing the path means a late second reply cannot reload a stale row.
            m_tempIndexPath.reset();
        });
}

void BVConversionDetailViewController::nickname(const ui::IndexPath &indexPath)
{
    // Unlike the group name, any member may set their own nickname.
    m_tempIndexPath = indexPath;
    askText(QStringLiteral("修改群昵称"), [this](const QString &text) { renameSelf(text); });
}

void BVConversionDetailViewController::renameSelf(const QString &nickname)
{
    // Same checks as renameGroup, with kMaxNickname as the limit.
    if (nickname.isEmpty())
        notice().show(QString(), QStringLiteral("群昵称不能为空"));
    else if (nickname.size() > kMaxNickname)
        notice().show(QString(), QStringLiteral("群昵称过长"));
    else
        updateGroupNickname(nickname);
}

void BVConversionDetailViewController::updateGroupNickname(const QString &nickname)
{
    showProgress();
    const QJsonObject parameters { { QStringLiteral("accessToken"),
                                     platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey")) },
                                   { QStringLiteral("groupId"), m_targetId },
                                   { QStringLiteral("userName"), nickname } };
    m_nicknameRequest = BVHttpTool::request(
        QStringLiteral("POST"), BVHttp::clientApiBase() + QStringLiteral("/group/groupuser/edit"), parameters,
        ReplyRule::CodeOptional, [this, nickname](const ReplyEnvelope &reply, const HttpError &error) {
            hideProgress();
            // Transport failures and non-success replies only hide the indicator, and the member
            // sees no message.
            if (error.isError() || !reply.isSuccess())
                return;
            screenkit::showToast(view(), QStringLiteral("修改成功"));
            m_nickNameModel->value = nickname;
            // Writes the new name into the shared map under the member's own id. It is pushed to
            // the data source only while the screen shows.
            if (m_groupUsers) {
                m_groupUsers->insert(myMemberId(), nickname);
                if (m_shown)
                    RCDRCIMDataSource::shareInstance().setGroupUsers(m_groupUsers);
            }
            if (m_tempIndexPath && m_dataTable)
                m_dataTable->reloadRows({ *m_tempIndexPath }, ui::TableViewRowAnimation::Right);
            m_tempIndexPath.reset();
        });
}

void BVConversionDetailViewController::notificationStatus(const ui::IndexPath &)
{
    // The switch flips before the service is told, and the row shows the new value without waiting
    // for a reply.
    m_notificationStatusModel->switchOn = !m_notificationStatusModel->switchOn;
    RCIMClient::sharedRCIMClient().setConversationNotificationStatus(ConversationType(m_conversionType), m_targetId,
                                                                     m_notificationStatusModel->switchOn, {}, {});
    reloadRow(m_notificationStatusModel, ui::TableViewRowAnimation::Fade);
}

void BVConversionDetailViewController::saveToContact(const ui::IndexPath &)
{
    showProgress();
    // The current state chooses the request: saved leads to removal, unsaved leads to saving. The
    // switch flips only on success.
    const bool saved = m_saveToContactModel->switchOn;
    auto result = [this, saved](int code, const QString &message, const QJsonValue &) {
        hideProgress();
        if (code != 0) {
            notice().show(QString(), message);
            return;
        }
        m_saveToContactModel->switchOn = !saved;
        reloadRow(m_saveToContactModel, ui::TableViewRowAnimation::Fade);
    };
    m_groupRequest = saved ? BVChatHelper::removeGroupFromContact(m_targetId, result)
                           : BVChatHelper::saveGroupToContact(m_targetId, result);
}

void BVConversionDetailViewController::showNickname(const ui::IndexPath &)
{
    const bool show = !m_showNicknameModel->switchOn;
    // Stored against the group's own id when one is known, else the target id.
    BVChatHelper::enableNickName(groupIdForRecord(), show);
    m_showNicknameModel->switchOn = show;
    if (m_group)
        m_group->setShowNickname(show ? QStringLiteral("1") : QStringLiteral("0"));
    reloadRow(m_showNicknameModel, ui::TableViewRowAnimation::Fade);
}

void BVConversionDetailViewController::clearHistoryMessage(const ui::IndexPath &)
{
    confirm(QStringLiteral("确定清空消息记录吗？"), [this] {
        showProgress();
        // The clear call returns before hideProgress, so the indicator appears and goes in the
        // same pass.
        RCIMClient::sharedRCIMClient().clearMessages(ConversationType(m_conversionType), m_targetId);
        hideProgress();
    });
}

void BVConversionDetailViewController::reportChat()
{
    ReportScreen report;
    // Report type 4 with the group id, and the group's name when one is known, else an empty text.
    report.setReportTypeEnum(4).setRelationId(groupIdForRecord()).setRelationContent(m_group ? m_group->groupName() : QString());
    Navigator::open(ScreenRoute(QStringLiteral("BVReportViewController")).withModule(idString()).withParameters(report), this);
}

void BVConversionDetailViewController::clearAndExit(const ui::IndexPath &)
{
    confirm(QStringLiteral("确定删除并退出该群组吗？"), [this] {
        showProgress();
        m_groupRequest = BVChatHelper::exitGroup(
            m_targetId, [this](int code, const QString &message, const QJsonValue &) {
                hideProgress();
                if (code != 0) {
                    notice().show(QString(), message);
                    return;
                }
                // Only after the server confirms the exit is the conversation removed from the
                // local list.
                RCIMClient::sharedRCIMClient().removeConversation(ConversationType(m_conversionType), m_targetId);
                const QList<ui::ViewController *> stack = Navigator::stack(this);
                QStringList names;
                for (ui::ViewController *screen : stack)
                    names << screen->metaObject()->className();
                platform::Log::line(QStringLiteral("navigation: %1").arg(names.join(u',')));
                // Goes back to the first message-list screen in the order Navigator::stack returns
                // them, or to the root if there is none.
                for (ui::ViewController *screen : stack) {
                    if (qobject_cast<BVMessageListViewController *>(screen)) {
                        Navigator::popTo(screen, true);
                        return;
                    }
                }
                Navigator::popToRoot(this, true);
            });
    });
}

// Table.

int BVConversionDetailViewController::numberOfSections(ui::TableView &)
{
    // Section 0 is the member grid and section 1 the settings rows.
    return 2;
}

int BVConversionDetailViewController::numberOfRows(ui::TableView &, int section)
{
    if (section == 0)
        return int(std::ceil(m_memberItems.size() / double(BVConversionMemberItemCell::kTiles)));
    return int(m_settingItems.size());
}

ui::TableViewCell *BVConversionDetailViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0) {
        auto *cell = qobject_cast<BVConversionMemberItemCell *>(tableView.dequeueReusableCell(BVConversionMemberItemCell::getId({})));
        if (!cell)
            cell = new BVConversionMemberItemCell;
        // Each grid row shows tiles [row × kTiles, min(row × kTiles + kTiles, count)) and the
        // current removal-mode flag.
        const int from = indexPath.row * BVConversionMemberItemCell::kTiles;
        QJsonArray models;
        for (int i = from; i < std::min<int>(from + BVConversionMemberItemCell::kTiles, int(m_memberItems.size())); ++i)
            models.append(m_memberItems.at(i));
        cell->setDetegate(this);
        cell->setRow(indexPath.row);
        cell->setData(models, m_isEditing);
        return cell;
    }
    const BVSettingItem item = m_settingItems.value(indexPath.row);
    // A nullptr entry in m_settingItems is drawn as a transparent divider of kDividerHeight.
    if (!item)
        return BVSettingItemCell::dividerCell(&tableView, BVSettingItemCell::kDividerHeight, Qt::transparent);
    // Cells are reused by an id derived from the model, so rows of different types do not share a
    // cell.
    auto *cell = dynamic_cast<BVBaseTableViewCell *>(tableView.dequeueReusableCell(BVSettingItemCell::cellIdWithModel(item)));
    if (!cell)
        cell = BVSettingItemCell::initCellWithModel(item);
    cell->setData(QVariant::fromValue(item));
    return cell;
}

double BVConversionDetailViewController::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0)
        return BVConversionMemberItemCell::getHeight({});
    return BVSettingItemCell::cellHeightWithModel(m_settingItems.value(indexPath.row));
}

double BVConversionDetailViewController::heightForHeader(ui::TableView &, int section)
{
    // A 10-point gap above the settings, matching the footer under the grid.
    return section == 1 ? 10 : 0;
}

double BVConversionDetailViewController::heightForFooter(ui::TableView &, int section)
{
    return section == 0 ? 10 : 0;
}

ui::View *BVConversionDetailViewController::viewForFooter(ui::TableView &tableView, int section)
{
    if (section != 0)
        return nullptr;
    // A new 10-point white strip is made on each call for the footer under the grid.
    auto *footer = new ui::View(QRectF(0, 0, tableView.width(), 10));
    footer->setBackgroundColor(Qt::white);
    return footer;
}

void BVConversionDetailViewController::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 1) {
        platform::Log::line(QStringLiteral("tag = %1, row = %2").arg(indexPath.section).arg(indexPath.row));
        // Only settings rows dispatch. The row's model selects the handler in m_actions by its
        // selector string.
        BVSettingItemCell::perform(m_settingItems.value(indexPath.row), m_actions, indexPath);
    }
    // Every tap is deselected, grid rows included.
    tableView.deselectRow(indexPath, true);
}
