#pragma once

#include "chat/ChatScreenSignIn.h"
#include "chat/RCDGroupInfo.h"
#include "chat/RCDRCIMDataSource.h"
#include "chatui/RCConversationViewController.h"
#include "core/net/RequestHandle.h"
#include "shell/NoticeHUD.h"
#include "shell/ScreenInterfaces.h"

#include <QtCore/QPointer>

#include <optional>

namespace ui {
class Button;
class Label;
class View;
} // namespace ui

// One private or group conversation: the service's chat screen under the app's own top bar
// (back, the title "聊天" until the group's name or the partner's name is known, and the
// details), with the extension board trimmed to album and photo (and a call in a private
// conversation), group nicknames above the messages unless the group hides them, and profiles
// on a portrait tap. It posts the status lines the details screen asks for (members invited),
// and gives way to the new group when a private conversation becomes one.
//
// It signs in to the chat when it appears and the chat is not connected (the user centre signs
// out each time it shows): the stored messages show at once and what arrives once the connection
// comes; what the member sends meanwhile is kept and goes out then.
//
// Group nicknames stay in their group: the screen puts its group's map in place in the
// information source while it is shown and takes it away when anything covers it or it closes.
class BVConversionViewController : public platform::im::RCConversationViewController, public BVConversionChangedDelegate {
    Q_OBJECT
public:
    static constexpr double kNavBarHeight = 64;

    explicit BVConversionViewController(const ConversationScreen &conversation = {});
    BVConversionViewController(platform::im::ConversationType type, const QString &targetId);
    ~BVConversionViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void leftBarButtonItemPressed() override;
    void rightBarButtonItemClicked() override;
    void didTapCellPortrait(const QString &userId) override;
    void willDisplayConversationTableCell(platform::im::RCMessageBaseCell *cell, const ui::IndexPath &indexPath) override;
    void loadImage(ui::ImageView *view, const QString &address) override;

    std::shared_ptr<const platform::im::RCMessageContent> willSendMessage(
        std::shared_ptr<const platform::im::RCMessageContent> content) override;
    void didSendMessage(const platform::im::RCMessage &message) override;

    void conversationChanged(const QString &groupId, int conversionType) override;
    void conversationMemberAdd(const QJsonArray &members) override;

    ui::View *navBar() const { return m_navBar.data(); }
    ui::Label *laTitle() const { return m_laTitle.data(); }
    ui::Button *backButton() const { return m_backButton.data(); }
    ui::Button *settingButton() const { return m_settingButton.data(); }
    const std::optional<RCDGroupInfo> &group() const { return m_group; }
    const std::optional<platform::im::RCUserInfo> &user() const { return m_user; }
    NoticeHUD &notice() { return m_notice; }
    // Whether this screen's sign-in to the chat is on its way.
    bool isSigningIn() const { return m_signIn.isSigningIn(); }

    // The invitation line: "<inviter>邀请<each invitee followed by ,>加入群聊".
    static QString invitationText(const QString &inviter, const QJsonArray &members);
    // Whether the nickname labels show for this group record (hidden only for "0").
    static bool showsNicknames(const std::optional<RCDGroupInfo> &group);

private:
    void initNavBar();
    void askGroup();
    void askGroupMembers();
    void chatConnected();

    QPointer<ui::View> m_navBar;
    QPointer<ui::Label> m_laTitle;
    QPointer<ui::Button> m_backButton;
    QPointer<ui::Button> m_settingButton;
    std::optional<RCDGroupInfo> m_group;
    std::optional<platform::im::RCUserInfo> m_user;
    // This group's nickname map, as the last member lookup gave it.
    std::optional<RCDRCIMDataSource::GroupUsers> m_groupUsers;
    RequestHandle m_membersRequest;
    NoticeHUD m_notice { this };
    ChatScreenSignIn m_signIn { this, m_notice };
    // What the member sent while the sign-in was on its way (kept as failed): it goes out when
    // the connection comes.
    QList<qint64> m_heldMessages;
    bool m_visible { false };
    bool m_appearedBefore { false };
};
