/*
 * Wraps the chat screen of one conversation with its own top bar and the group state that screen
 * needs. For a group it fetches the group record (title, nickname setting, system flag) and the
 * member list. It turns the members into a user-id-to-name map, which it installs in the shared
 * data source only while visible and removes on disappearing or destruction. Sending is refused
 * until the member is signed in, and messages that fail while the chat sign-in is still running
 * are held and resent once it connects. The settings button opens the details screen with this
 * screen as its delegate, which reports a new group or added members back through
 * conversationChanged and conversationMemberAdd.
 */
#include "chat/BVConversionViewController.h"

#include "account/BVUserInfoViewController.h"
#include "chat/BVChatHelper.h"
#include "core/config/Json_Decoder.h"
#include "core/image/BVImageLoader.h"
#include "core/session/MemberSession.h"
#include "shell/Navigator.h"
#include "shell/ScreenRoute.h"
#include "shell/TopBar.h"

#include "chatui/RCPluginBoardView.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/im/RCIMClient.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Json.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Font.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <utility>

using platform::im::ConversationType;
using platform::im::RCIMClient;
using platform::im::RCMessageBaseCell;
using platform::im::RCMessageCell;
using platform::im::RCStatusMessage;

namespace {

// The bar's colour: the menu's bar colour when it names one, else the main colour.
QColor barColour()
{
    const QJsonObject menu = Json_Decoder::get_mainuiConfigure();
    const QJsonValue bar = platform::json::valueForKeyPath(menu, QStringLiteral("navBar.bg"));
    if (!platform::json::stringOnly(bar.toObject().value(QStringLiteral("color"))).isEmpty())
        return Json_Decoder::get_colorWithDic(bar).color;
    return Json_Decoder::get_colorWithDic(menu.value(QStringLiteral("mainColor"))).color;
}

} // namespace

BVConversionViewController::BVConversionViewController(const ConversationScreen &conversation)
    : RCConversationViewController(ConversationType(conversation.conversationType), conversation.targetId)
{
}

BVConversionViewController::BVConversionViewController(ConversationType type, const QString &targetId)
    : RCConversationViewController(type, targetId)
{
}

BVConversionViewController::~BVConversionViewController()
{
    // Closing takes the group's nickname map away, unless another group's screen has put its own.
    if (m_groupUsers && RCDRCIMDataSource::shareInstance().groupUsers() == m_groupUsers)
        RCDRCIMDataSource::shareInstance().setGroupUsers(std::nullopt);
}

bool BVConversionViewController::showsNicknames(const std::optional<RCDGroupInfo> &group)
{
    // With no record yet, nicknames count as shown. Only the text "0" hides them.
    return !group || group->showNickname() != QLatin1String("0");
}

QString BVConversionViewController::invitationText(const QString &inviter, const QJsonArray &members)
{
    QString invitees;
    for (const QJsonValue &member : members)
        invitees += platform::json::textOrEmpty(member.toObject().value(QStringLiteral("nickName"))) + u',';
    // Each nickname is followed by a comma. For example, inviter A with members B and C gives
    // "A邀请B,C,加入群聊".
    return QStringLiteral("%1邀请%2加入群聊").arg(inviter, invitees);
}

void BVConversionViewController::viewDidLoad()
{
    RCConversationViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    initNavBar();
    // A group asks for its record and member map here. viewWillAppear asks for the record again
    // but skips the member lookup on this first appearance.
    if (conversationType() == ConversationType::Group) {
        askGroup();
        askGroupMembers();
        pluginBoardView()->removeItemAtIndex(2);
        pluginBoardView()->removeItemAtIndex(3);
    } else if (conversationType() == ConversationType::Private) {
        RCDRCIMDataSource::shareInstance().getUserInfoWithUserId(
            targetId(), platform::guard(this, [this](const platform::im::RCUserInfo &user) {
                m_user = user;
                m_laTitle->setText(user.name);
            }));
        pluginBoardView()->removeItemAtIndex(2);
    }
}

void BVConversionViewController::initNavBar()
{
    const double W = view()->width();
    // The buttons and title sit in the bar's lowest 44 points.
    m_navBar = new ui::View(QRectF(0, 0, W, kNavBarHeight));
    m_navBar->setBackgroundColor(barColour());
    m_navBar->setAutoresizingMask(ui::FlexibleWidth);
    view()->addSubview(m_navBar);

    m_backButton = new ui::Button(QRectF(0, kNavBarHeight - 44, 54, 44));
    TopBar::setButtonImages(m_backButton, TopBar::buttonImage(QStringLiteral("bv_nav_back_nor")),
                            TopBar::buttonImage(QStringLiteral("bv_nav_back_nor")));
    m_backButton->setImageEdgeInsets(ui::EdgeInsets { 11, 16, 11, 16 });
    m_backButton->setAutoresizingMask(ui::FlexibleRightMargin);
    m_backButton->onTouchUpInside = platform::guard(this, [this] { leftBarButtonItemPressed(); });
    m_navBar->addSubview(m_backButton);

    m_settingButton = new ui::Button(QRectF(W - 50, kNavBarHeight - 44, 44, 44));
    TopBar::setButtonImages(m_settingButton, TopBar::buttonImage(QStringLiteral("bv_nav_setting_nor")),
                            TopBar::buttonImage(QStringLiteral("bv_nav_setting_pre")));
    m_settingButton->setImageEdgeInsets(ui::EdgeInsets { 11, 11, 11, 11 });
    m_settingButton->setAutoresizingMask(ui::FlexibleLeftMargin);
    m_settingButton->onTouchUpInside = platform::guard(this, [this] { rightBarButtonItemClicked(); });
    m_navBar->addSubview(m_settingButton);

    // The title leaves the back button's width plus 10 free on both sides, so it stays centred.
    // With the 54-wide button it starts at 64 and is W - 128 wide.
    const double titleX = m_backButton->frame().right() + 10;
    m_laTitle = new ui::Label(QRectF(titleX, kNavBarHeight - 44, W - 2 * titleX, 44));
    m_laTitle->setFont(ui::Font::systemFont(18));
    m_laTitle->setTextColor(Qt::white);
    m_laTitle->setTextAlignment(ui::TextAlignment::Center);
    m_laTitle->setBackgroundColor(Qt::transparent);
    m_laTitle->setAutoresizingMask(ui::FlexibleWidth);
    m_laTitle->setText(QStringLiteral("聊天"));
    m_navBar->addSubview(m_laTitle);

    // The messages start under the bar.
    if (ui::View *messages = conversationMessageCollectionView()) {
        const QRectF frame = messages->frame();
        // Keeps the list's bottom edge and moves its top down to the bar's height.
        messages->setFrame(QRectF(0, kNavBarHeight, W, frame.bottom() - kNavBarHeight));
    }
}

void BVConversionViewController::askGroup()
{
    RCDRCIMDataSource::shareInstance().getGroupRecord(targetId(), platform::guard(this, [this](const RCDGroupInfo &group) {
        m_group = group;
        m_laTitle->setText(group.groupName());
    }));
}

void BVConversionViewController::askGroupMembers()
{
    // The cached reply and then the server's: each one replaces the map.
    m_membersRequest = BVChatHelper::getGroupInfo(
        targetId(), [this](int code, const QString &, const QJsonValue &data) {
            const QJsonValue users = data.toObject().value(QStringLiteral("users"));
            // A failed or malformed reply leaves the previous map in place.
            if (code != 0 || !users.isArray())
                return;
            RCDRCIMDataSource::GroupUsers map;
            for (const QJsonValue &entry : users.toArray()) {
                const QJsonObject member = entry.toObject();
                map.insert(platform::json::textOrEmpty(member.value(QStringLiteral("userId"))),
                           platform::json::textOrEmpty(member.value(QStringLiteral("userName"))));
            }
            m_groupUsers = map;
            // While hidden, the map is only kept, because viewWillDisappear has emptied the shared
            // slot and viewWillAppear installs it again. When visible, the user cache is reset and
            // the list redrawn so shown messages pick up the new names.
            if (m_visible) {
                RCDRCIMDataSource::shareInstance().setGroupUsers(m_groupUsers);
                resetUserInfoCache();
                conversationMessageCollectionView()->reloadData();
            }
        });
}

void BVConversionViewController::viewWillAppear(bool animated)
{
    RCConversationViewController::viewWillAppear(animated);
    m_visible = true;
    if (conversationType() == ConversationType::Group) {
        // The map of this group, as last known; the lookup brings the details screen's changes.
        if (m_groupUsers)
            RCDRCIMDataSource::shareInstance().setGroupUsers(m_groupUsers);
        askGroup();
        // The first appearance follows the lookup viewDidLoad started.
        if (m_appearedBefore)
            askGroupMembers();
    }
    // Set after the group branch, so the member lookup is skipped only on the very first
    // appearance.
    m_appearedBefore = true;
    conversationMessageCollectionView()->reloadData();
    // Checked before the sign-in, so a store opened by this call can be told from one already
    // open.
    const bool storeWasOpen = RCIMClient::sharedRCIMClient().currentUserInfo().has_value();
    m_signIn.signInIfNeeded([this] { chatConnected(); });
    // The sign-in opens the member's store at once: what it holds shows before the connection.
    if (!storeWasOpen && RCIMClient::sharedRCIMClient().currentUserInfo())
        reloadFromStore();
}

void BVConversionViewController::chatConnected()
{
    reloadFromStore();
    // std::exchange empties the held list before resending, so each held message is resent once,
    // and failures during a later sign-in collect afresh.
    for (qint64 messageId : std::exchange(m_heldMessages, {}))
        resendMessage(messageId);
}

std::shared_ptr<const platform::im::RCMessageContent> BVConversionViewController::willSendMessage(
    std::shared_ptr<const platform::im::RCMessageContent> content)
{
    // Without a signed-in member, a notice is shown and no content is handed back in place of the
    // message.
    if (MemberSession::shared().hasLogined())
        return content;
    m_notice.show(QString(), QStringLiteral("登录后才能使用"));
    return nullptr;
}

void BVConversionViewController::didSendMessage(const platform::im::RCMessage &message)
{
    // A message is held only while the chat sign-in is running, and only if it was stored
    // (non-zero id) and failed. chatConnected resends it.
    if (m_signIn.isSigningIn() && message.messageId != 0 && message.sentStatus == platform::im::SentStatus::Failed)
        m_heldMessages.append(message.messageId);
}

void BVConversionViewController::viewWillDisappear(bool animated)
{
    RCConversationViewController::viewWillDisappear(animated);
    m_visible = false;
    // Clearing the shared map keeps other screens from using this group's member names. The map is
    // installed again on the next appearance.
    if (conversationType() == ConversationType::Group)
        RCDRCIMDataSource::shareInstance().setGroupUsers(std::nullopt);
}

void BVConversionViewController::leftBarButtonItemPressed()
{
    RCConversationViewController::leftBarButtonItemPressed();
    Navigator::remove(this, true);
}

void BVConversionViewController::rightBarButtonItemClicked()
{
    platform::Log::line(QStringLiteral("home = %1").arg(platform::Paths::home()));
    ConversationDetailScreen details;
    details.conversionType = int(conversationType());
    details.targetId = targetId();
    // The details screen reports a new group or added members back here through this delegate.
    details.delegate = this;
    if (conversationType() == ConversationType::Group) {
        // A system group is recognised only once the record has arrived and its flag is "1".
        // Without a record, the details screen gets no group and works from the target id.
        details.isSystemGroup = m_group && m_group->systemGroup() == QLatin1String("1");
        if (m_group)
            details.group = ConversationDetailScreen::Group { m_group->groupId(), m_group->groupName(), m_group->portraitUri(),
                                                              m_group->systemGroup(), m_group->showNickname() };
    }
    Navigator::open(ScreenRoute(QStringLiteral("BVConversionDetailViewController")).withParameters(details), this);
}

void BVConversionViewController::didTapCellPortrait(const QString &userId)
{
    Navigator::show(BVUserInfoViewController::initWithDefault(QJsonObject { { QStringLiteral("memberId"), userId } }), this);
}

void BVConversionViewController::willDisplayConversationTableCell(RCMessageBaseCell *cell, const ui::IndexPath &)
{
    // Only message cells have a nickname label. It hides when the group record says not to show
    // nicknames.
    if (auto *message = qobject_cast<RCMessageCell *>(cell))
        message->nicknameLabel()->setHidden(!showsNicknames(m_group));
}

void BVConversionViewController::loadImage(ui::ImageView *view, const QString &address)
{
    BVImageLoader::loadImageView(view, address);
}

void BVConversionViewController::conversationChanged(const QString &groupId, int)
{
    // This screen goes by identity (whatever lies above it too), then the group's takes its place.
    ui::ViewController *below = Navigator::screenBelow(this);
    Navigator::remove(this, false);
    Navigator::open(ScreenRoute(QStringLiteral("BVConversionViewController"))
                        .withParameters(ConversationScreen { groupId, int(ConversationType::Group) }),
                    below);
}

void BVConversionViewController::conversationMemberAdd(const QJsonArray &members)
{
    // The inviter is the signed-in member's stored name. The notice goes to this conversation as a
    // status message whose raw JSON holds the text under "message".
    const QString inviter = platform::UserDefaults::standard().stringForKey(QStringLiteral("name"));
    const QJsonObject raw { { QStringLiteral("message"), invitationText(inviter, members) } };
    auto content = std::make_shared<RCStatusMessage>();
    content->setRawJSONData(QJsonDocument(raw).toJson(QJsonDocument::Compact));
    RCIMClient::sharedRCIMClient().sendMessage(conversationType(), targetId(), content, QString(), {}, {});
}
