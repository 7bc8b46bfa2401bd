/*
 * Drives the conversation-details screen through the chat test fixture. Each test signs a member
 * in, most then open a conversation over a root screen and tap its settings button, and then they
 * inspect or tap the member grid (table section 0) and the settings rows (section 1). The
 * fixture's helpers read grid entries, row labels and cells and answer text dialogs. The test
 * server's recorded requests and fault switches let tests check what was sent and force bad
 * replies. Order matters: signInAs comes before openDetails, and a grid count is awaited before
 * rows are read.
 */
#include "ChatTest.h"

#include "account/BVMyFriendsViewController.h"
#include "account/BVUserInfoViewController.h"
#include "chat/BVChatHelper.h"
#include "chat/BVConversionDetailViewController.h"
#include "chat/BVConversionViewController.h"
#include "chat/BVMessageListViewController.h"
#include "chat/RCDRCIMDataSource.h"
#include "chat/RCDataBaseManager.h"
#include "settings/SettingsRegistration.h"
#include "shell/KWNavigationController.h"
#include "shell/Navigator.h"
#include "shell/StandInScreen.h"
#include "widgets/BVSettingItemCell.h"

#include "core/net/HttpTransfer.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/im/RCIMClient.h"
#include "platform/im/RCMessageContent.h"
#include "platform/overlays/ActionSheet.h"
#include "platform/overlays/AlertView.h"
#include "platform/overlays/HUD.h"
#include "platform/storage/UserDefaults.h"
#include "platform/tables/TableView.h"
#include "platform/text/TextField.h"
#include "platform/vendor/ImagePickerController.h"

#include <QtGui/QImage>

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

namespace chattest {
namespace {

using platform::im::ConversationType;
using platform::im::RCIMClient;

// The conversation's details as the member reaches them: a conversation opened over a root
// screen, then its settings button. Group 9101 (周末徒步群) has 林乔 (1001, its manager), 周禾
// (1002) and 苏婉 (1003); 9001 is a system group.
class ChatDetailsTest : public ChatTest {
protected:
    // Extends the base registrations rather than replacing them, so screens the base registers
    // stay routable alongside the settings screens.
    void registerScreens() override
    {
        ChatTest::registerScreens();
        registerSettingsScreens();
    }

    void signInAs(const QString &memberId)
    {
        // Any id other than 1001 or 1002 falls through to the third token, so "1003" and any
        // unknown id both sign in with kToken1003.
        const QString token = memberId == "1001" ? kToken1001 : memberId == "1002" ? kToken1002 : kToken1003;
        // Only 1001 and 1002 get a display name; every other id, 1003 included, signs in with an
        // empty name.
        const QString name = memberId == "1001" ? QStringLiteral("林乔") : memberId == "1002" ? QStringLiteral("周禾") : QString();
        signIn(memberId, token, name);
        // ASSERT_EQ in a void helper only returns from this helper, so the calling test goes on
        // after a failed chat sign-in; any code other than 0 fails.
        ASSERT_EQ(signInToChat().code, 0);
    }

    // Opens the conversation over `root` (a stand-in unless given) and its details.
    BVConversionDetailViewController *openDetails(ConversationType type, const QString &target, ui::ViewController *root = nullptr)
    {
        show(root ? root : new StandInScreen(QStringLiteral("root")));
        navigation()->setNavigationBarHidden(true);
        // qobject_cast yields null when the route opens another screen or none, and the helper
        // then returns nullptr; the QPointer member also goes null if the conversation is
        // destroyed later.
        m_conversation = qobject_cast<BVConversionViewController *>(
            open(ScreenRoute(QStringLiteral("BVConversionViewController")).withParameters(ConversationScreen { target, int(type) })));
        if (!m_conversation)
            return nullptr;
        // The clock moves a second and pending work is drained so the conversation has loaded
        // before its settings button is tapped.
        advance(1);
        drain();
        if (!tap(m_conversation->settingButton()))
            return nullptr;
        advance(1);
        // The details are expected on top of the stack; any other top screen casts to null and is
        // returned as such, after the same one-second advance.
        auto *details = qobject_cast<BVConversionDetailViewController *>(topScreen());
        // Draining runs only when the details exist, but the final advance runs either way.
        if (details)
            drain();
        advance(1);
        return details;
    }

    // Whether a request to `path` is still on its way (no answer, no failure yet).
    static bool routeOnItsWay(const QString &path)
    {
        // Scans every QNetworkReply still parented to the shared transfer's manager. A reply
        // counts only while unfinished and only when its URL path equals path exactly, so query
        // strings are ignored but a trailing slash is not.
        const QList<QNetworkReply *> replies = HttpTransfer::shared().manager()->findChildren<QNetworkReply *>();
        return std::any_of(replies.begin(), replies.end(),
                           [&](const QNetworkReply *reply) { return !reply->isFinished() && reply->url().path() == path; });
    }

    // Waits for the grid to hold `count` entries (tiles included).
    bool gridHas(BVConversionDetailViewController *details, int count)
    {
        // memberItems includes the add and remove tiles, so a manager's three-member group waits
        // for 5 and a private chat for 2 (partner plus add).
        return waitFor([&] { return details->memberItems().size() == count; });
    }

    QStringList gridIds(BVConversionDetailViewController *details) const
    {
        QStringList ids;
        // Reads each userId through toVariant so a numeric id such as 1002 still becomes "1002";
        // tiles yield their keys such as "key_add", and an entry without userId yields an empty
        // string.
        for (const QJsonValue &entry : details->memberItems())
            ids << entry.toObject().value("userId").toVariant().toString();
        return ids;
    }

    QStringList rowLabels(BVConversionDetailViewController *details) const
    {
        QStringList labels;
        // An empty item is listed as "-" so positions still match settingItems indices, as with
        // index 2 in the manager's list.
        for (const BVSettingItem &row : details->settingItems())
            labels << (row ? row->label : QStringLiteral("-"));
        return labels;
    }

    BVConversionMemberItemCell *gridRow(BVConversionDetailViewController *details, int row) const
    {
        // Grid rows live in section 0; the cast returns null when the cell there is not a member
        // cell.
        return qobject_cast<BVConversionMemberItemCell *>(details->dataTable()->cellForRowAtIndexPath(ui::IndexPath(0, row)));
    }

    // Taps the settings row with that title (scrolled into view first).
    bool tapRow(BVConversionDetailViewController *details, const QString &label)
    {
        // Section 1 holds the settings rows in settingItems order, so index i maps to IndexPath(1,
        // i). Only the first row with the label is tapped, and a missing label returns false
        // without tapping anything.
        for (int i = 0; i < details->settingItems().size(); ++i) {
            const BVSettingItem &row = details->settingItems().at(i);
            if (row && row->label == label) {
                // Scrolling without animation, then advancing half a second, lets the table lay
                // out a lower row before its cell is fetched.
                details->dataTable()->scrollToRow(ui::IndexPath(1, i), ui::TableViewScrollPosition::Middle, false);
                advance(0.5);
                ui::TableViewCell *cell = details->dataTable()->cellForRowAtIndexPath(ui::IndexPath(1, i));
                const bool tapped = tap(cell);
                // The one-second advance after the tap gives a dialog, sheet or pushed screen time
                // to appear before the caller looks for it.
                advance(1);
                return tapped;
            }
        }
        return false;
    }

    // Types into the open text dialog and confirms it.
    bool answerDialog(const QString &text)
    {
        // Only the most recently shown alert is answered, and only when it has a first text field;
        // a plain confirm alert returns false with nothing typed.
        const QList<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
        if (alerts.isEmpty() || !alerts.last()->textFieldAtIndex(0))
            return false;
        alerts.last()->textFieldAtIndex(0)->setText(text);
        // Confirms with the "修改" button; a dialog without it returns false even though the text
        // has already been set.
        const bool tapped = ui::AlertView::tapButton(QStringLiteral("修改"));
        advance(1);
        return tapped;
    }

    // Guarded pointer to the conversation opened by the last openDetails call; it resets to null
    // if that screen is destroyed.
    QPointer<BVConversionViewController> m_conversation;
};

TEST_F(ChatDetailsTest, APrivateChatShowsThePartnerTheAddTileAndTwoRows)
{
    signInAs("1001");
    BVConversionDetailViewController *details = openDetails(ConversationType::Private, QStringLiteral("1002"));
    ASSERT_TRUE(details);
    EXPECT_TRUE(findText(QStringLiteral("会话详情")));
    // A private chat shows the partner plus the add tile: 2 entries and no remove tile.
    ASSERT_TRUE(gridHas(details, 2));
    EXPECT_EQ(gridIds(details), QStringList({ "1002", "key_add" }));
    EXPECT_EQ(rowLabels(details), QStringList({ QStringLiteral("消息免打扰"), QStringLiteral("清空消息记录") }));
    BVConversionMemberItemCell *row = gridRow(details, 0);
    ASSERT_TRUE(row);
    // Polled because the caption arrives after the grid entry itself; the expected text is not the
    // name given at sign-in.
    EXPECT_TRUE(waitFor([&] { return row->nameLabel(0)->text() == QStringLiteral("老周"); }));
    // Tile 1 is the add tile: visible but without a caption.
    EXPECT_FALSE(row->tile(1)->isHidden());
    EXPECT_TRUE(row->nameLabel(1)->text().isEmpty());

    // Do not disturb is the conversation's own setting on this device.
    ASSERT_TRUE(tapRow(details, QStringLiteral("消息免打扰")));
    // Starts at -1 so a callback that never runs fails the check instead of passing; no error
    // callback is given. Expecting 0 after the tap ties the row to the client's per-conversation
    // status.
    int status = -1;
    RCIMClient::sharedRCIMClient().getConversationNotificationStatus(ConversationType::Private, "1002", [&](int s) { status = s; }, {});
    EXPECT_EQ(status, 0);

    // The partner's tile opens their profile.
    ASSERT_TRUE(tap(row->avatarButton(0)));
    advance(1);
    // The profile must be for the tapped partner, not for the signed-in member.
    auto *profile = qobject_cast<BVUserInfoViewController *>(topScreen());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->userId(), "1002");
}

// Details that appear while the chat is signed out (the user centre signs out each time it
// shows) sign in again, and then show the do-not-disturb setting kept in the member's store.
TEST_F(ChatDetailsTest, DetailsShownAfterTheUserCentreSignInAndReadTheStoredSetting)
{
    signInAs("1001");
    // Do-not-disturb is stored as on in the client before signing off, so the row can only show it
    // later by reading it back after reconnecting.
    RCIMClient::sharedRCIMClient().setConversationNotificationStatus(ConversationType::Private, "1002", true, {}, {});
    // Signing off leaves the chat disconnected, which the details must detect when they appear.
    BVChatHelper::logoffRCIM();
    show(new StandInScreen(QStringLiteral("root")));
    navigation()->setNavigationBarHidden(true);
    // Opened directly by route with only a target id, skipping the conversation screen; the
    // conversation type keeps the parameters' default.
    ConversationDetailScreen parameters;
    parameters.targetId = QStringLiteral("1002");
    auto *details = qobject_cast<BVConversionDetailViewController *>(
        open(ScreenRoute(QStringLiteral("BVConversionDetailViewController")).withParameters(parameters)));
    ASSERT_TRUE(details);
    advance(1);
    // Reconnecting goes over the network, so the wait bound is raised to 30000.
    ASSERT_TRUE(waitFor([] { return BVChatHelper::isConnected(); }, 30000));
    const auto doNotDisturb = [&] {
        // Runs pending scheduled work on each poll so queued row updates are applied before
        // switchOn is read.
        platform::Scheduler::instance().runPending();
        for (const BVSettingItem &row : details->settingItems()) {
            if (row && row->label == QStringLiteral("消息免打扰"))
                return row->switchOn;
        }
        // A missing row counts as off, so the wait keeps polling.
        return false;
    };
    EXPECT_TRUE(waitFor(doNotDisturb, 30000));
}

TEST_F(ChatDetailsTest, TheManagerSeesBothTilesAndTheGridBreaksAfterFour)
{
    signInAs("1001");
    BVConversionDetailViewController *details = openDetails(ConversationType::Group, QStringLiteral("9101"));
    ASSERT_TRUE(details);
    // Three members, add and remove: five entries in two rows, the second with one tile.
    ASSERT_TRUE(gridHas(details, 5));
    EXPECT_EQ(gridIds(details), QStringList({ "1001", "1002", "1003", "key_add", "key_remove" }));
    EXPECT_TRUE(details->isManager());
    // Four entries per grid row: 5 entries give (5 + 3) / 4 = 2 rows, the second holding only the
    // fifth entry, key_remove.
    EXPECT_EQ(details->dataTable()->numberOfRows(0), 2);
    BVConversionMemberItemCell *second = gridRow(details, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->models().size(), 1);
    EXPECT_EQ(second->tile(0)->tag(), -2);
    // Group nicknames name the members while the details show.
    BVConversionMemberItemCell *first = gridRow(details, 0);
    // Tile 1 is member 1002, whose group nickname is expected rather than an account name.
    EXPECT_TRUE(waitFor([&] { return first->nameLabel(1)->text() == QStringLiteral("周老师"); }));
    // Ten rows for a manager in an ordinary group. "-" is the empty item at index 2, and the
    // nickname row sits at index 6, which other tests read directly.
    EXPECT_EQ(rowLabels(details),
              QStringList({ QStringLiteral("群名称"), QStringLiteral("群标志图"), QStringLiteral("-"), QStringLiteral("消息免打扰"),
                            QStringLiteral("保存到通讯录"), QStringLiteral("显示群昵称"), QStringLiteral("群昵称"),
                            QStringLiteral("清空消息记录"), QStringLiteral("举报群组"), QStringLiteral("删除并退出") }));
}

TEST_F(ChatDetailsTest, AnotherMembersTapsOnNameAndPictureDoNothingAndFourEntriesMakeOneRow)
{
    signInAs("1002");
    BVConversionDetailViewController *details = openDetails(ConversationType::Group, QStringLiteral("9101"));
    ASSERT_TRUE(details);
    // Not a manager, so there is no remove tile: 4 entries, which fit in (4 + 3) / 4 = 1 row.
    ASSERT_TRUE(gridHas(details, 4));
    EXPECT_EQ(gridIds(details), QStringList({ "1001", "1002", "1003", "key_add" }));
    EXPECT_FALSE(details->isManager());
    EXPECT_EQ(details->dataTable()->numberOfRows(0), 1);
    // Both taps must land (tapRow returns true) yet open nothing: no alert, no action sheet and no
    // pushed screen.
    ASSERT_TRUE(tapRow(details, QStringLiteral("群名称")));
    ASSERT_TRUE(tapRow(details, QStringLiteral("群标志图")));
    EXPECT_TRUE(ui::AlertView::visibleAlerts().isEmpty());
    EXPECT_FALSE(findView<ui::ActionSheet>());
    EXPECT_EQ(topScreen(), details);
    // The member's own nickname in the group is theirs to change.
    EXPECT_EQ(details->settingItems().at(6)->value, QStringLiteral("周老师"));
}

TEST_F(ChatDetailsTest, ASystemGroupHasNoTilesAndNoAddressBookRow)
{
    signInAs("1001");
    // Caches the group locally before the details open, so the details can read it from the cache.
    RCDataBaseManager::shareInstance().insertGroupToDB(RCDGroupInfo("9001", QStringLiteral("本地生活交流群"), QString(), "1", QString()));
    BVConversionDetailViewController *details = openDetails(ConversationType::Group, QStringLiteral("9001"));
    ASSERT_TRUE(details);
    EXPECT_TRUE(details->isSystemGroup());
    // The group detail is looked up twice, by the conversation and by the details; waiting for
    // both keeps the emptiness checks from passing too early.
    ASSERT_TRUE(waitFor([&] { return requestCount(QStringLiteral("/group/detail")) >= 2; }));
    drain();
    // A system group gets no grid at all, not even the add tile, so section 0 has no rows.
    EXPECT_TRUE(details->memberItems().isEmpty());
    EXPECT_EQ(details->dataTable()->numberOfRows(0), 0);
    EXPECT_FALSE(rowLabels(details).contains(QStringLiteral("保存到通讯录")));
}

TEST_F(ChatDetailsTest, GroupNamesAndNicknamesAreCheckedByLengthBeforeTheyGo)
{
    signInAs("1001");
    BVConversionDetailViewController *details = openDetails(ConversationType::Group, QStringLiteral("9101"));
    ASSERT_TRUE(details);
    ASSERT_TRUE(gridHas(details, 5));
    // An empty notice means the text must be sent; otherwise that notice must show and no request
    // may leave.
    struct Case {
        QString row;
        QString text;
        QString notice; // empty: sent
    };
    // Limits probed on each side: 100 characters is the longest accepted group name and 15 the
    // longest nickname. Each is tried at limit + 1, empty, and at the limit.
    const QString hundred(100, QChar(u'山'));
    const QString fifteen(15, QChar(u'云'));
    // The accepted text comes last for each row, so the final requests and the rows hold the 100-
    // and 15-character values checked below.
    const QList<Case> cases {
        { QStringLiteral("群名称"), hundred + QStringLiteral("山"), QStringLiteral("群名称过长") },
        { QStringLiteral("群名称"), QString(), QStringLiteral("群名称不能为空") },
        { QStringLiteral("群名称"), hundred, QString() },
        { QStringLiteral("群昵称"), fifteen + QStringLiteral("云"), QStringLiteral("群昵称过长") },
        { QStringLiteral("群昵称"), QString(), QStringLiteral("群昵称不能为空") },
        { QStringLiteral("群昵称"), fifteen, QString() },
    };
    for (const Case &c : cases) {
        // Renames go to /group/edit and nicknames to /group/groupuser/edit, so each case counts
        // its own route.
        const QString path = c.row == QStringLiteral("群名称") ? QStringLiteral("/group/edit") : QStringLiteral("/group/groupuser/edit");
        const int before = requestCount(path);
        ASSERT_TRUE(tapRow(details, c.row)) << c.row.toStdString();
        ASSERT_TRUE(answerDialog(c.text));
        if (!c.notice.isEmpty()) {
            EXPECT_TRUE(findText(c.notice)) << c.notice.toStdString();
            drain();
            // A rejected text must leave that route's request count as it was before the tap.
            EXPECT_EQ(requestCount(path), before);
            // Three seconds let the notice go before the next case looks for its own.
            advance(3);
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return requestCount(path) == before + 1; }));
        drain();
        advance(3);
    }
    // last() is the accepted case, because the rejected ones sent nothing.
    EXPECT_EQ(m_server->requests(QStringLiteral("/group/edit")).last().param("groupName"), hundred);
    EXPECT_EQ(m_server->requests(QStringLiteral("/group/groupuser/edit")).last().param("userName"), fifteen);
    // Accepted: the rows and the group cache show them.
    EXPECT_EQ(details->settingItems().at(0)->value, hundred);
    EXPECT_EQ(details->settingItems().at(6)->value, fifteen);
    // Dereferencing the optional relies on the group being cached, which it is after the accepted
    // rename.
    EXPECT_EQ(RCDataBaseManager::shareInstance().getGroupByGroupId("9101")->groupName(), hundred);
}

TEST_F(ChatDetailsTest, TheGroupPictureGoesUpAtMost180OnItsLongerSide)
{
    signInAs("1001");
    BVConversionDetailViewController *details = openDetails(ConversationType::Group, QStringLiteral("9101"));
    ASSERT_TRUE(details);
    ASSERT_TRUE(gridHas(details, 5));
    // 360x240 scales by 180 / 360 = 0.5 to 180x120, keeping the ratio; 120x90 is within 180 on
    // both sides and goes up unchanged.
    const QList<std::pair<QSize, QSize>> cases { { QSize(360, 240), QSize(180, 120) }, { QSize(120, 90), QSize(120, 90) } };
    for (const auto &[picked, sent] : cases) {
        ASSERT_TRUE(tapRow(details, QStringLiteral("群标志图")));
        ASSERT_TRUE(findText(QStringLiteral("上传图片")));
        // Taking a photo is chosen from the upload sheet, which presents the image picker over the
        // navigation controller.
        ASSERT_TRUE(ui::ActionSheet::tapButton(QStringLiteral("拍照")));
        advance(1);
        auto *picker = qobject_cast<ui::ImagePickerController *>(navigation()->presentedViewController());
        ASSERT_TRUE(picker);
        // A plain filled picture is enough, since only its size is compared after the round trip.
        QImage picture(picked, QImage::Format_RGB32);
        picture.fill(QColor(0x4a, 0x90, 0xe2));
        ui::ImagePickerMediaInfo info;
        info.mediaType = ui::ImagePickerController::MediaTypeImage;
        info.originalImage = ui::Image(picture);
        // Original and edited images are the same picture, so the result does not depend on which
        // one the details use.
        info.editedImage = ui::Image(picture);
        const int before = requestCount(QStringLiteral("/group/edit"));
        // finishPicking plays the user's choice; one more /group/edit request is expected in each
        // case.
        picker->finishPicking(info);
        ASSERT_TRUE(waitFor([&] { return requestCount(QStringLiteral("/group/edit")) == before + 1; }));
        drain();
        advance(3);
        const server::ServerRequest upload = m_server->requests(QStringLiteral("/group/edit")).last();
        const server::UploadedFile *file = upload.file(QStringLiteral("avatar"));
        ASSERT_TRUE(file);
        EXPECT_EQ(file->filename, QStringLiteral("image.png"));
        EXPECT_EQ(file->contentType, QStringLiteral("image/png"));
        // The upload is decoded as PNG to read its size; a failed decode gives a null image whose
        // size matches neither case.
        EXPECT_EQ(QImage::fromData(file->content, "PNG").size(), sent);
    }
    // The accepted picture is the row's and the cache's.
    EXPECT_TRUE(details->settingItems().at(1)->value.contains(QStringLiteral("/group/picture/")));
    EXPECT_TRUE(RCDataBaseManager::shareInstance().getGroupByGroupId("9101")->portraitUri().contains(QStringLiteral("/group/picture/")));
}

TEST_F(ChatDetailsTest, RemovalModeStaysAfterARemoval)
{
    signInAs("1001");
    BVConversionDetailViewController *details = openDetails(ConversationType::Group, QStringLiteral("9101"));
    ASSERT_TRUE(details);
    ASSERT_TRUE(gridHas(details, 5));
    // Position 0 of the second grid row is the remove tile (the fifth entry); tapping it enters
    // removal mode.
    ASSERT_TRUE(tap(gridRow(details, 1)->avatarButton(0)));
    advance(1);
    EXPECT_TRUE(details->isEditing());
    EXPECT_TRUE(findText(QStringLiteral("取消")));
    BVConversionMemberItemCell *row = gridRow(details, 0);
    // The member's own tile has no badge; the add tile hides.
    EXPECT_TRUE(row->deleteBadge(0)->isHidden());
    EXPECT_FALSE(row->deleteBadge(2)->isHidden());
    EXPECT_TRUE(row->tile(3)->isHidden());
    // Removing 1003 drops the grid to 4 entries, still with the remove tile because the manager
    // stays.
    ASSERT_TRUE(tap(row->deleteBadge(2)));
    ASSERT_TRUE(gridHas(details, 4));
    drain();
    advance(1);
    EXPECT_EQ(gridIds(details), QStringList({ "1001", "1002", "key_add", "key_remove" }));
    EXPECT_EQ(m_server->requests(QStringLiteral("/group/removegroupuser")).last().param("userId"), "1003");
    EXPECT_TRUE(details->isEditing());
    row = gridRow(details, 0);
    // The badge on 1002, now at position 1, shows again after the grid refills, so the mode
    // survived the reload.
    EXPECT_FALSE(row->deleteBadge(1)->isHidden());
    // "取消" ends it.
    ASSERT_TRUE(tap(details->topBar().rightButton()));
    advance(1);
    EXPECT_FALSE(details->isEditing());
    EXPECT_FALSE(gridRow(details, 0)->tile(2)->isHidden());
}

TEST_F(ChatDetailsTest, AGroupFromAPrivateChatTakesItsPlace)
{
    signInAs("1001");
    // Marks 1002 and 1003 as followed by 1001, so the friend picker has them to list.
    m_server->state().setValue("friendships", "1001",
                               QJsonObject { { "1002", QJsonObject { { "isFollowed", 1 } } },
                                             { "1003", QJsonObject { { "isFollowed", 1 } } } });
    // Connects a second client as 1002 so the private chat has a live partner.
    std::unique_ptr<RCIMClient> partner = makePartner();
    ASSERT_TRUE(connectClient(*partner, issueToken(QStringLiteral("1002"), kToken1002)));
    BVConversionDetailViewController *details = openDetails(ConversationType::Private, QStringLiteral("1002"));
    ASSERT_TRUE(details);
    // Kept to check later that the new group replaces the private chat and its details but not the
    // root.
    ui::ViewController *root = navigation()->viewControllers().first();
    ASSERT_TRUE(gridHas(details, 2));
    // Tile 1 of the private grid is the add tile; it opens the friend picker.
    ASSERT_TRUE(tap(gridRow(details, 0)->avatarButton(1)));
    advance(1);
    auto *picker = qobject_cast<BVMyFriendsViewController *>(topScreen());
    ASSERT_TRUE(picker);
    // The partner is fixed; 苏婉 is picked as a finger would, once the list's loading look has
    // gone from over it.
    const auto pick = [&](const QString &memberId) {
        for (int section = 0; section < picker->friendsItems().size(); ++section) {
            const QJsonArray rows = picker->friendsItems().at(section);
            for (int row = 0; row < rows.size(); ++row) {
                if (rows.at(row).toObject().value("memberId").toVariant().toString() == memberId)
                    return tap(picker->settingTable()->cellForRowAtIndexPath(ui::IndexPath(section, row)));
            }
        }
        return false;
    };
    // More than one section is taken as the list having loaded; the extra second lets the loading
    // look clear before a tap.
    ASSERT_TRUE(waitFor([&] { return picker->friendsItems().size() > 1; }));
    advance(1);
    ASSERT_TRUE(waitFor([&] { return pick(QStringLiteral("1003")); }));
    // The right top-bar button confirms the picked friends and starts creating the group.
    ASSERT_TRUE(tap(picker->topBar().rightButton()));
    advance(1);
    ASSERT_TRUE(waitFor([&] { return requestCount(QStringLiteral("/group/create")) == 1; }));
    // Creating the group and pushing its conversation is given up to 60000.
    ASSERT_TRUE(waitFor([&] {
        auto *shown = qobject_cast<BVConversionViewController *>(topScreen());
        return shown && shown->conversationType() == ConversationType::Group;
    }, 60000));
    advance(1);
    // Creator first, then the fixed partner, then the picked friend, joined with commas.
    EXPECT_EQ(m_server->requests(QStringLiteral("/group/create")).first().param("userId"), "1001,1002,1003");
    const QList<ui::ViewController *> stack = navigation()->viewControllers();
    // A stack of two (root and group chat) shows the private chat and its details were removed,
    // not just covered.
    ASSERT_EQ(stack.size(), 2);
    EXPECT_EQ(stack.first(), root);
    auto *group = qobject_cast<BVConversionViewController *>(stack.last());
    ASSERT_TRUE(group);
    // 9201 is expected as the new group's id.
    EXPECT_EQ(group->targetId(), "9201");
    // Its first line is the announcement.
    const QList<platform::im::RCMessage> messages = RCIMClient::sharedRCIMClient().getLatestMessages(ConversationType::Group, "9201", 10);
    ASSERT_FALSE(messages.isEmpty());
    // dynamic_cast yields null for any content that is not a status message, which fails the
    // assertion.
    const auto *line = dynamic_cast<const platform::im::RCStatusMessage *>(messages.first().content.get());
    ASSERT_TRUE(line);
    EXPECT_EQ(QString::fromUtf8(line->rawJSONData()), QStringLiteral("{\"message\":\"林乔 发起了群聊\"}"));
}

TEST_F(ChatDetailsTest, LeavingAsksThenGoesBackToTheListOrTheRoot)
{
    // Two rounds: with a message list between root and conversation, the member should land on the
    // list; without it, only the root should stay.
    for (const bool withList : { true, false }) {
        signInAs("1002");
        ui::ViewController *root = nullptr;
        if (withList) {
            // The first round passes its root in; the second leaves openDetails to make one, so
            // both rounds start from a single root.
            root = new StandInScreen(QStringLiteral("root"));
        }
        BVConversionDetailViewController *details = openDetails(ConversationType::Group, QStringLiteral("9101"), root);
        ASSERT_TRUE(details);
        if (withList) {
            // The list between the root and the conversation.
            QList<ui::ViewController *> stack = navigation()->viewControllers();
            // Inserted at index 1, just above the root, so the stack reads root, list,
            // conversation, details.
            stack.insert(1, new BVMessageListViewController);
            navigation()->setViewControllers(stack, false);
            advance(1);
        }
        ASSERT_TRUE(gridHas(details, 4));
        // Baseline taken before any tap, so the cancel check can see that no quit request was
        // added.
        const int quits = requestCount(QStringLiteral("/group/quit"));
        // It asks first; "取消" keeps everything.
        ASSERT_TRUE(tapRow(details, QStringLiteral("删除并退出")));
        ASSERT_TRUE(findText(QStringLiteral("确定删除并退出该群组吗？")));
        ASSERT_TRUE(ui::AlertView::tapButton(QStringLiteral("取消")));
        drain();
        EXPECT_EQ(requestCount(QStringLiteral("/group/quit")), quits);
        ASSERT_TRUE(tapRow(details, QStringLiteral("删除并退出")));
        ASSERT_TRUE(ui::AlertView::tapButton(QStringLiteral("确定")));
        ASSERT_TRUE(waitFor([&] { return requestCount(QStringLiteral("/group/quit")) == quits + 1; }));
        // At most two screens remain: root plus list, or root alone.
        ASSERT_TRUE(waitFor([&] { return navigation()->viewControllers().size() <= 2; }));
        advance(1);
        if (withList)
            EXPECT_TRUE(qobject_cast<BVMessageListViewController *>(topScreen()));
        else
            EXPECT_EQ(navigation()->viewControllers().size(), 1);
        closeWindow();
        // The second round is the last, so the member list is not restored after it.
        if (!withList)
            break;
        // The second round starts in a group the member is in again.
        m_server->state().update("groups", [](QJsonObject &area) {
            // Adds 1002 back to 9101's member list on the server, so the second round opens a
            // group whose members include 1002 again.
            QJsonObject record = area.value("9101").toObject();
            QJsonArray members = record.value("members").toArray();
            members.append("1002");
            record.insert("members", members);
            area.insert("9101", record);
        });
    }
}

TEST_F(ChatDetailsTest, ClearingAsksFirstAndTheReportNamesTheGroup)
{
    signInAs("1001");
    // Caches the group's name so the report screen can show it.
    RCDataBaseManager::shareInstance().insertGroupToDB(RCDGroupInfo("9101", QStringLiteral("周末徒步群"), QString(), "0", QString()));
    std::unique_ptr<RCIMClient> partner = makePartner();
    ASSERT_TRUE(connectClient(*partner, issueToken(QStringLiteral("1002"), kToken1002)));
    // A message from 1002 gives the conversation history to clear; the wait until it arrives
    // locally has a 30000 bound.
    partner->sendMessage(ConversationType::Group, "9101", std::make_shared<platform::im::RCTextMessage>(QStringLiteral("出发了")), QString(), {}, {});
    ASSERT_TRUE(waitFor([&] { return !RCIMClient::sharedRCIMClient().getLatestMessages(ConversationType::Group, "9101", 10).isEmpty(); }, 30000));
    BVConversionDetailViewController *details = openDetails(ConversationType::Group, QStringLiteral("9101"));
    ASSERT_TRUE(details);
    ASSERT_TRUE(gridHas(details, 5));
    ASSERT_TRUE(tapRow(details, QStringLiteral("清空消息记录")));
    EXPECT_TRUE(findText(QStringLiteral("提示")));
    ASSERT_TRUE(findText(QStringLiteral("确定清空消息记录吗？")));
    ASSERT_TRUE(ui::AlertView::tapButton(QStringLiteral("取消")));
    advance(1);
    // Cancelling leaves the history as it was.
    EXPECT_FALSE(RCIMClient::sharedRCIMClient().getLatestMessages(ConversationType::Group, "9101", 10).isEmpty());
    ASSERT_TRUE(tapRow(details, QStringLiteral("清空消息记录")));
    ASSERT_TRUE(ui::AlertView::tapButton(QStringLiteral("确定")));
    advance(1);
    // After confirming, the latest-messages query returns nothing.
    EXPECT_TRUE(RCIMClient::sharedRCIMClient().getLatestMessages(ConversationType::Group, "9101", 10).isEmpty());

    ASSERT_TRUE(tapRow(details, QStringLiteral("举报群组")));
    advance(1);
    // The report screen is checked by its registered name and must carry the group's cached name.
    EXPECT_TRUE(Navigator::isScreen(topScreen(), QStringLiteral("BVReportViewController")));
    EXPECT_TRUE(findText(QStringLiteral("举报群组")));
    EXPECT_TRUE(findText(QStringLiteral("群组名：周末徒步群")));
}

// A reply of the server that is no group detail (or none at all) leaves the grid as the member
// last saw it: the cached detail shows, and the bad reply neither replaces it nor is cached.
TEST_F(ChatDetailsTest, AGroupDetailThatIsNoDetailLeavesTheGridAsItWas)
{
    signInAs("1001");
    const QString route = QStringLiteral("/group/detail");
    // A shared body the route answers with when set; when empty, the route answers normally.
    auto body = std::make_shared<testsupport::SharedValue<QByteArray>>();
    answerPostWith(route, body);
    const QStringList known { "1001", "1002", "1003", "key_add", "key_remove" };
    struct Case {
        const char *name;
        std::function<void()> arrange;
        QStringList grid;
    };
    // Builds an arrange step that answers the route with exactly that JSON text.
    auto raw = [body](const char *json) { return [body, json] { body->set(QByteArray(json)); }; };
    // Order matters: the first case runs before any detail is cached and expects no tiles, and the
    // second caches a good detail that every later bad reply must leave showing. In the last case
    // only the 1002 entry with a numeric id is kept, so the grid is 1002 plus the add tile.
    const QList<Case> cases {
        // Never answered and nothing cached yet: no tiles at all.
        { "dropped before anything was cached", [&] { m_server->setDropConnection(route); }, {} },
        { "a good detail", [] {}, known },
        { "dropped", [&] { m_server->setDropConnection(route); }, known },
        { "malformed", [&] { m_server->setMalformedBody(route); }, known },
        { "cut off", [&] { m_server->setCutBody(route, 40); }, known },
        { "HTTP 502", [&] { m_server->setFailureStatus(route, 502); }, known },
        { "refused", [&] { m_server->setErrorReply(route, 7, QStringLiteral("您不是该群成员")); }, known },
        { "empty data", [&] { m_server->setEmptyData(route, server::EmptyData::EmptyObject); }, known },
        { "null data", [&] { m_server->setEmptyData(route, server::EmptyData::Null); }, known },
        { "the JSON null", raw("null"), known },
        { "data a text", raw(R"({"code":0,"msg":"","data":"9101"})"), known },
        { "users an object", raw(R"({"code":0,"msg":"","data":{"users":{"userId":"1002"},"group_info":{}}})"), known },
        // A detail whose entries are mostly no members: only the member among them shows.
        { "users of the wrong types",
          raw(R"({"code":0,"data":{"users":[5,"1003",null,{"userId":{"id":1}},{"userName":"无名"},{"userId":"key_remove"},
                 {"userId":1002,"userName":7}],"group_info":"9101"}})"),
          { "1002", "key_add" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with switches reset and the shared body empty, so only its own arrange
        // step shapes the reply.
        m_server->resetSwitches();
        body->set({});
        c.arrange();
        const int before = requestCount(route);
        BVConversionDetailViewController *details = openDetails(ConversationType::Group, QStringLiteral("9101"));
        ASSERT_TRUE(details);
        // Both the conversation and the details look up the group detail, so each case waits for
        // two requests.
        ASSERT_TRUE(waitFor([&] { return requestCount(route) >= before + 2; })) << "the conversation's and the details' lookups";
        drain();
        advance(1);
        EXPECT_EQ(gridIds(details), c.grid);
        // The row count follows from the entries as (n + 3) / 4: 5 entries give 2 rows, 2 give 1,
        // and none give 0.
        EXPECT_EQ(details->dataTable()->numberOfRows(0), (c.grid.size() + 3) / 4);
        // The grid's tiles answer taps as they should (a member tile opens the profile).
        if (!c.grid.isEmpty()) {
            BVConversionMemberItemCell *row = gridRow(details, 0);
            ASSERT_TRUE(row);
            // Position 0 holds a member tile in every non-empty grid here, so the tap must open
            // that member's profile.
            ASSERT_TRUE(tap(row->avatarButton(0)));
            advance(1);
            auto *profile = qobject_cast<BVUserInfoViewController *>(topScreen());
            ASSERT_TRUE(profile);
            EXPECT_EQ(profile->userId(), c.grid.first());
        }
        closeWindow();
    }
}

// The group edits and leaving, answered badly or not at all: each says what the screen says for
// that failure, the indicator goes, the rows and the group cache keep what they had, and the
// member stays on the details.
TEST_F(ChatDetailsTest, EditsAndLeavingThatFailKeepTheScreenAndWhatWasStored)
{
    signInAs("1001");
    enum class Action { Rename, Picture, Nickname, Quit };
    // Each road pairs a user action with the route it hits; rename and picture share /group/edit
    // and so share one answer body.
    struct Road {
        const char *name;
        Action action;
        QString route;
    };
    const QList<Road> roads {
        { "rename", Action::Rename, QStringLiteral("/group/edit") },
        { "picture", Action::Picture, QStringLiteral("/group/edit") },
        { "nickname", Action::Nickname, QStringLiteral("/group/groupuser/edit") },
        { "quit", Action::Quit, QStringLiteral("/group/quit") },
    };
    // Transport covers replies that never parse, Stall a reply slower than the transfer time-out,
    // NoVerdict JSON without an object, Refused a non-zero code, and AcceptedWrongTypes code 0
    // with wrongly typed data.
    enum class Fault { Transport, Stall, NoVerdict, Refused, AcceptedWrongTypes };
    struct Case {
        const char *name;
        Fault fault;
        std::function<void(server::SampleServer &, const QString &)> arrange;
        QByteArray body; // answered instead of the route, when set
    };
    const QList<Case> cases {
        { "dropped", Fault::Transport, [](server::SampleServer &s, const QString &p) { s.setDropConnection(p); }, {} },
        { "malformed", Fault::Transport, [](server::SampleServer &s, const QString &p) { s.setMalformedBody(p); }, {} },
        { "cut off", Fault::Transport, [](server::SampleServer &s, const QString &p) { s.setCutBody(p, 12); }, {} },
        { "HTTP 500", Fault::Transport, [](server::SampleServer &s, const QString &p) { s.setFailureStatus(p, 500); }, {} },
        { "stalled past the time-out", Fault::Stall, [](server::SampleServer &s, const QString &p) { s.setDelay(p, 30); }, {} },
        { "the JSON null", Fault::NoVerdict, {}, "null" },
        { "a list", Fault::NoVerdict, {}, R"([0,"ok"])" },
        { "refused", Fault::Refused, {}, R"({"code":4,"msg":"群已解散","data":{}})" },
        { "accepted with data of the wrong types", Fault::AcceptedWrongTypes, {},
          R"({"code":0,"msg":"","data":{"groupName":["新名字"],"avatar":"not a picture","userName":{"x":1}}})" },
    };
    // One body per distinct route, registered once; the contains check skips the second
    // /group/edit registration.
    QMap<QString, std::shared_ptr<testsupport::SharedValue<QByteArray>>> bodies;
    for (const Road &road : roads) {
        if (!bodies.contains(road.route)) {
            bodies.insert(road.route, std::make_shared<testsupport::SharedValue<QByteArray>>());
            answerPostWith(road.route, bodies.value(road.route));
        }
    }
    // The server's group areas are captured in the first case, before any fault, and restored
    // after every case.
    QMap<QString, QJsonObject> groupsAtStart;
    for (const Road &road : roads) {
        for (const Case &c : cases) {
            // Leaving accepted leaves: not a failure.
            if (road.action == Action::Quit && c.fault == Fault::AcceptedWrongTypes)
                continue;
            SCOPED_TRACE(std::string(road.name) + ", " + c.name);
            m_server->resetSwitches();
            for (const auto &held : bodies)
                held->set({});
            BVConversionDetailViewController *details = openDetails(ConversationType::Group, QStringLiteral("9101"));
            ASSERT_TRUE(details);
            ASSERT_TRUE(gridHas(details, 5));
            const QList<ui::ViewController *> stack = navigation()->viewControllers();
            // Row 0 is the group name, row 1 the picture and row 6 the member's nickname; they are
            // read before the action to compare afterwards.
            const QString name = details->settingItems().at(0)->value;
            const QString picture = details->settingItems().at(1)->value;
            const QString nickname = details->settingItems().at(6)->value;
            ASSERT_FALSE(name.isEmpty());
            const std::optional<RCDGroupInfo> cached = RCDataBaseManager::shareInstance().getGroupByGroupId("9101");
            ASSERT_TRUE(cached);
            if (groupsAtStart.isEmpty()) {
                for (const QString &area : { QStringLiteral("groups"), QStringLiteral("groupMembers") })
                    groupsAtStart.insert(area, m_server->state().area(area));
            }
            // A fault comes either from a server switch or from a raw body; the cases with a body
            // have no arrange step.
            if (c.arrange)
                c.arrange(*m_server, road.route);
            if (!c.body.isEmpty())
                bodies.value(road.route)->set(c.body);
            const int before = requestCount(road.route);
            switch (road.action) {
            case Action::Rename:
                ASSERT_TRUE(tapRow(details, QStringLiteral("群名称")));
                ASSERT_TRUE(answerDialog(QStringLiteral("山水之间")));
                break;
            case Action::Nickname:
                ASSERT_TRUE(tapRow(details, QStringLiteral("群昵称")));
                ASSERT_TRUE(answerDialog(QStringLiteral("山人")));
                break;
            case Action::Picture: {
                ASSERT_TRUE(tapRow(details, QStringLiteral("群标志图")));
                ASSERT_TRUE(ui::ActionSheet::tapButton(QStringLiteral("拍照")));
                advance(1);
                // A 200x100 picture, which under the long-side limit would go up as 180x90.
                ASSERT_TRUE(pickPicture(QSize(200, 100), QColor(0x4a, 0x90, 0xe2), true));
                break;
            }
            case Action::Quit:
                ASSERT_TRUE(tapRow(details, QStringLiteral("删除并退出")));
                ASSERT_TRUE(ui::AlertView::tapButton(QStringLiteral("确定")));
                break;
            }
            // The HTTP layer tries a request again by itself when its connection drops before
            // any answer: the request has reached the server once or more.
            ASSERT_TRUE(waitFor([&] { return requestCount(road.route) > before; }));
            if (c.fault == Fault::Stall) {
                // The request left during the taps, a little before now: the clock goes to just
                // short of its time-out, then on in small steps until the transfer has ended, so
                // the two-second notice it leaves is read while it is up.
                ASSERT_TRUE(routeOnItsWay(road.route));
                // With a time-out of T seconds the clock first moves T - 2, then at most 40 steps
                // of 0.1 (4 more seconds) until the request has ended.
                advance(HttpTransfer::timeout() - 2);
                for (int step = 0; step < 40 && routeOnItsWay(road.route); ++step)
                    advance(0.1);
                EXPECT_FALSE(routeOnItsWay(road.route));
            }
            drain();
            advance(0.5);

            // What the member is told.
            QString told;
            switch (road.action) {
            case Action::Rename:
            case Action::Picture:
                // For rename and picture, failed transfers and stalls show "更新失败", a refusal shows
                // the server's message, wrongly typed acceptance shows success, and no verdict
                // shows nothing.
                told = c.fault == Fault::Transport || c.fault == Fault::Stall ? QStringLiteral("更新失败")
                    : c.fault == Fault::Refused                              ? QStringLiteral("群已解散")
                    : c.fault == Fault::AcceptedWrongTypes                   ? QStringLiteral("修改成功")
                                                                             : QString();
                break;
            case Action::Nickname:
                // A nickname shows a notice only when the server accepts it.
                told = c.fault == Fault::AcceptedWrongTypes ? QStringLiteral("修改成功") : QString();
                break;
            case Action::Quit:
                // Quit always shows something: the network notice for transport faults and stalls,
                // the server's message when refused, otherwise the data notice.
                told = c.fault == Fault::Transport || c.fault == Fault::Stall ? QStringLiteral("网络异常")
                    : c.fault == Fault::Refused                              ? QStringLiteral("群已解散")
                                                                             : QStringLiteral("数据异常");
                break;
            }
            if (!told.isEmpty())
                EXPECT_TRUE(findText(told)) << told.toStdString();
            // The success notice must be absent in every case that does not expect it.
            if (told != QStringLiteral("修改成功"))
                EXPECT_FALSE(findText(QStringLiteral("修改成功")));
            // The three-second advance outlasts the notices, after which no HUD may remain.
            advance(3);
            EXPECT_FALSE(findView<ui::HUD>()) << "the indicator went";
            // The whole stack must be unchanged, so a failed quit pops nothing.
            EXPECT_EQ(navigation()->viewControllers(), stack);
            EXPECT_EQ(topScreen(), details);

            // What was stored stays: the rows (a nickname the server accepted is the one typed).
            EXPECT_EQ(details->settingItems().at(0)->value, name);
            EXPECT_EQ(details->settingItems().at(1)->value, picture);
            // Only an accepted nickname changes its row, and it changes to the typed "山人", not to
            // the wrongly typed userName in the reply.
            EXPECT_EQ(details->settingItems().at(6)->value,
                      road.action == Action::Nickname && c.fault == Fault::AcceptedWrongTypes ? QStringLiteral("山人") : nickname);
            const std::optional<RCDGroupInfo> after = RCDataBaseManager::shareInstance().getGroupByGroupId("9101");
            ASSERT_TRUE(after);
            // The cached group name and picture must match what was cached before the action.
            EXPECT_EQ(after->groupName(), cached->groupName());
            EXPECT_EQ(after->portraitUri(), cached->portraitUri());
            closeWindow();
            // A reply cut off or malformed after the server made the change (a quit, a rename)
            // leaves the change on the server: the next case starts from the group as it was.
            for (auto it = groupsAtStart.begin(); it != groupsAtStart.end(); ++it)
                m_server->state().setArea(it.key(), it.value());
        }
    }
    // Clears switches and bodies at the end, so the routes answer normally again.
    m_server->resetSwitches();
    for (const auto &held : bodies)
        held->set({});
}

} // namespace
} // namespace chattest
