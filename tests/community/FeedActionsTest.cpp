// What a member does to the posts of a feed: like, comment, open the author, share, delete and
// open the post or its section, signed in or through the sign-in gate; and the member button.
// Against the sample server on the virtual clock.

#include "FeedTestSupport.h"

#include "community/detail/HelpEachDetaileViewController.h"
#include "community/common/PostText.h"

#include "share/ShareView.h"

#include "shell/Navigator.h"

#include "widgets/ListView.h"

#include "share/SinaWeiboViewController.h"
#include "share/sdkCall.h"

#include "shell/IncomingURLDispatcher.h"

#include "platform/overlays/AlertView.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Application.h"
#include "platform/vendor/SinaWeiboApp.h"
#include "platform/web/FakeWebPage.h"

#include <QtCore/QPointer>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

namespace {

using namespace feedtest;

// kDeleteRoute is a pattern with two path segments, so setErrorReply matches any post id in it.
const QString kLikeRoute = QStringLiteral("/seekhelp/joint/create");
const QString kUnlikeRoute = QStringLiteral("/seekhelp/joint/delete");
const QString kDeleteRoute = QStringLiteral("/seekhelp/delete/([^/]+)/([^/]+)");

class FeedActionsTest : public FeedTest {
protected:
    // Adds the account, account-route and share screens to the base set, so the sign-in screen,
    // the member page and the share panel can open during these tests.
    void registerScreens() override
    {
        FeedTest::registerScreens();
        registerAccountScreens();
        registerAccountRouteScreens();
        registerShareServices();
    }

    // Alerts are dismissed with their cancel button and without animation, and the member is
    // signed out before the base teardown. The session is a shared singleton and would otherwise
    // carry into the next test.
    void TearDown() override
    {
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        MemberSession::shared().setHasLogined(false);
        FeedTest::TearDown();
    }

    // Searches the list for the feed's current order, newReplyArray for LastReply and newTextArray
    // otherwise, and returns -1 when the post is not there.
    int rowOf(const QString &postId) const
    {
        const QList<helpData> &posts = m_feed->order() == Order::LastReply ? m_feed->newReplyArray() : m_feed->newTextArray();
        for (int row = 0; row < posts.size(); ++row) {
            if (posts.at(row).sqTextId == postId)
                return row;
        }
        return -1;
    }
    // Indexes newReplyArray with the row from rowOf and returns null when the post is absent.
    const helpData *post(const QString &postId) const
    {
        const int row = rowOf(postId);
        return row >= 0 ? &m_feed->newReplyArray().at(row) : nullptr;
    }

    // The like requests the server got, each as (route, contentId, jointType).
    QList<QStringList> likeRequests() const
    {
        // Each entry also carries the accessToken as its fourth item, in the order the server got
        // the requests.
        QList<QStringList> seen;
        for (const server::ServerRequest &request : m_server->requests()) {
            if (request.path == kLikeRoute || request.path == kUnlikeRoute)
                seen << QStringList { request.path, request.param(QStringLiteral("contentId")),
                                      request.param(QStringLiteral("jointType")), request.param(QStringLiteral("accessToken")) };
        }
        return seen;
    }

    // Empty unless the loading HUD exists and is showing, so a wait can poll for the text to
    // change.
    QString hudText() const
    {
        ui::HUD *hud = m_feed->loadingHUD();
        return hud && hud->isShowing() ? hud->labelText() : QString();
    }

    // The login screen's block after a sign-in as member 1002, as a social sign-in runs it.
    void signInThrough(LoginViewController *login)
    {
        signIn();
        login->loginCompletedBlock()();
    }
};

TEST_F(FeedActionsTest, LikesChangeAtTheTapAndNeverRevert)
{
    // Each case sets the start state on both the button and the model, taps once, and expects the
    // count and selection to flip at the tap. Counts go 4 to 5, 5 to 4, 0 stays 0 on unlike, and a
    // non-number counts as 0 so a like shows 1.
    signIn();
    ASSERT_NE(openLoaded(), nullptr);
    struct Case {
        const char *name;
        std::function<void()> server;
        bool startLiked;
        QString startCount;
        QString shownCount;
        QString route;
        QString notice;
    };
    const std::vector<Case> cases {
        { "like", [] {}, false, "4", "5", kLikeRoute, QString() },
        { "unlike", [] {}, true, "5", "4", kUnlikeRoute, QString() },
        { "unlike at 0 stays 0 and still sends", [] {}, true, "0", "0", kUnlikeRoute, QString() },
        { "a count that is no number counts as 0", [] {}, false, "很多", "1", kLikeRoute, QString() },
        { "a dropped like stays", [this] { m_server->setDropConnection(kLikeRoute); }, false, "2", "3", kLikeRoute,
          QStringLiteral("网络连接错误") },
        { "a refused like stays", [this] { m_server->setErrorReply(kLikeRoute, 3, QStringLiteral("点赞太频繁")); }, false,
          "2", "3", kLikeRoute, QStringLiteral("点赞太频繁") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the server, applies this case's switch, then clears the log, so likeRequests sees
        // only this tap.
        m_server->resetSwitches();
        c.server();
        m_server->clearLog();
        SeekHelpTableViewCell *cell = cellAt(1);
        ASSERT_NE(cell, nullptr);
        const QString postId = m_feed->newReplyArray().at(1).sqTextId;
        // The row as the server might have drawn it.
        cell->zanBtn()->setSelected(c.startLiked);
        cell->zanBtn()->setTitle(c.startCount);
        // Writes the same start count into the held model so the tap computes from it rather than
        // from the fixture.
        const_cast<helpData &>(m_feed->newReplyArray()[1]).sqTextZanCount = c.startCount;
        ASSERT_TRUE(tap(cell->zanBtn()));
        EXPECT_EQ(cell->zanBtn()->title(), c.shownCount);
        EXPECT_EQ(cell->zanBtn()->isSelected(), !c.startLiked);
        ASSERT_TRUE(waitFor([&] { return !likeRequests().isEmpty(); }));
        advance(0.1);
        drain();
        // (A dropped connection may be tried once more by the network layer.)
        const QList<QStringList> sent = likeRequests();
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_EQ(sent.first(), (QStringList { c.route, postId, "main", kToken1002 }));
        // For a dropped connection any number of requests is accepted; otherwise exactly one goes
        // out.
        EXPECT_EQ(sent.size(), c.notice == QStringLiteral("网络连接错误") ? sent.size() : 1);
        // Whatever the server said, the post and its row keep the tap.
        EXPECT_EQ(post(postId)->sqTextZanCount, c.shownCount);
        EXPECT_EQ(post(postId)->sqIsJoint, c.startLiked ? QStringLiteral("0") : QStringLiteral("1"));
        EXPECT_EQ(cellAt(1)->zanBtn()->title(), c.shownCount);
        if (!c.notice.isEmpty())
            EXPECT_NE(findText(c.notice), nullptr);
        advance(3);
    }
}

// Signed out, a like shows the sign-in notice and leaves the count. The sign-in screen appears
// only after kLoginDelay, and the like is retried by post id, not by row, after kRetryDelay once
// the member has signed in.
TEST_F(FeedActionsTest, SignedOutLikeSignsInThenLandsOnTheSamePostAfterAReload)
{
    ASSERT_NE(openLoaded(), nullptr);
    const helpData tapped = m_feed->newReplyArray().at(2);
    const qint64 count = tapped.sqTextZanCount.toLongLong();
    SeekHelpTableViewCell *cell = cellAt(2);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(tap(cell->zanBtn()));
    EXPECT_NE(findText(QStringLiteral("请先登录")), nullptr);
    EXPECT_EQ(cell->zanBtn()->title(), QString::number(count));
    advance(SignInGate::kLoginDelay - 0.05);
    EXPECT_EQ(qobject_cast<LoginViewController *>(topScreen()), nullptr);
    advance(0.1);
    auto *login = qobject_cast<LoginViewController *>(topScreen());
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(login->loginCompletedBlock());

    // A new post comes first meanwhile: the tapped post moves down a row.
    server::CommunityStore::NewPost fresh;
    fresh.content = QStringLiteral("新来的帖子");
    // The new post is created directly in the store by member 1001, and the postTieSuccess notice
    // makes the feed reload. The tapped post moves from row 2 to row 3.
    ASSERT_EQ(store().createPost(*store().memberByToken(communitytest::kToken1001), fresh, m_server->url("/images/")).code, 0);
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("postTieSuccess"));
    idle();
    ASSERT_EQ(rowOf(tapped.sqTextId), 3);

    m_server->clearLog();
    signInThrough(login);
    navigation()->popViewController(false);
    // Nothing goes out 0.05 s before kRetryDelay; the like follows just after it.
    advance(SignInGate::kRetryDelay - 0.05);
    drain();
    EXPECT_TRUE(likeRequests().isEmpty());
    advance(0.1);
    ASSERT_TRUE(waitFor([&] { return !likeRequests().isEmpty(); }));
    EXPECT_EQ(likeRequests(), (QList<QStringList> { { kLikeRoute, tapped.sqTextId, "main", kToken1002 } }));
    EXPECT_EQ(post(tapped.sqTextId)->sqTextZanCount, QString::number(count + 1));
    EXPECT_EQ(cellAt(3)->zanBtn()->title(), QString::number(count + 1));
    EXPECT_TRUE(cellAt(3)->zanBtn()->isSelected());
    // The post now at the tapped row is untouched.
    EXPECT_EQ(m_feed->newReplyArray().at(2).sqIsJoint, QStringLiteral("0"));
}

// Signed out, the member button pushes the sign-in screen in onlyPush mode with no notice. After
// sign-in the member page goes on top, and the sign-in screen stays beneath it until
// kLoginRemovalDelay has passed.
TEST_F(FeedActionsTest, MemberButtonSignedOutLeavesTheOwnPageOnTopAndBackReturnsToTheFeed)
{
    ASSERT_NE(openLoaded(), nullptr);
    ASSERT_TRUE(tap(m_feed->userButton()));
    advance(1);
    // Watched: the sign-in screen is freed once it leaves the stack.
    QPointer<LoginViewController> login = qobject_cast<LoginViewController *>(topScreen());
    ASSERT_NE(login.data(), nullptr);
    EXPECT_TRUE(login->onlyPush());
    EXPECT_EQ(findText(QStringLiteral("请先登录")), nullptr);

    signInThrough(login);
    advance(0.1);
    EXPECT_TRUE(Navigator::isScreen(topScreen(), QStringLiteral("SqUserCenterViewController")));
    EXPECT_TRUE(Navigator::isOnStack(login));
    advance(HelpEachViewController2::kLoginRemovalDelay);
    EXPECT_TRUE(Navigator::isScreen(topScreen(), QStringLiteral("SqUserCenterViewController")));
    // The QPointer turns null if the screen was freed, so either a freed or an unstacked sign-in
    // screen passes.
    EXPECT_TRUE(!login || !Navigator::isOnStack(login));
    Navigator::pop(topScreen(), false);
    advance(0.5);
    EXPECT_EQ(topScreen(), m_feed);

    // Signed in, the button opens the own page at once.
    ASSERT_TRUE(tap(m_feed->userButton()));
    advance(0.5);
    EXPECT_TRUE(Navigator::isScreen(topScreen(), QStringLiteral("SqUserCenterViewController")));
}

TEST_F(FeedActionsTest, DeleteAsksFadesTheRowAndReloadsLater)
{
    // Looks for the first row posted by member 1002, the member signIn uses, since only such rows
    // are deleted here.
    signIn();
    ASSERT_NE(openLoaded(), nullptr);
    int own = -1;
    for (int row = 0; row < m_feed->newReplyArray().size() && own < 0; ++row) {
        if (m_feed->newReplyArray().at(row).sqUserIdString == QLatin1String("1002"))
            own = row;
    }
    ASSERT_GE(own, 0);
    const QString postId = m_feed->newReplyArray().at(own).sqTextId;
    const int rows = table()->numberOfRows(0);

    // Cancelled: nothing goes out.
    ASSERT_TRUE(tap(cellAt(own)->delBtn()));
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1);
    EXPECT_EQ(ui::AlertView::visibleAlerts().first()->title(), QStringLiteral("提示"));
    EXPECT_EQ(ui::AlertView::visibleAlerts().first()->message(), QStringLiteral("确定要删除该帖子吗？"));
    // The feed keeps the id of the post to delete while the alert is up, and clears it on cancel.
    EXPECT_EQ(m_feed->deletaTextIdString(), postId);
    ASSERT_TRUE(ui::AlertView::tapButton(QStringLiteral("取消")));
    EXPECT_TRUE(m_feed->deletaTextIdString().isEmpty());
    advance(1);

    // Refused: the server's message in the HUD, the row stays.
    m_server->setErrorReply(kDeleteRoute, 3, QStringLiteral("没有删除这篇帖子的权限"));
    ASSERT_TRUE(tap(cellAt(own)->delBtn()));
    ASSERT_TRUE(ui::AlertView::tapButton(QStringLiteral("确定")));
    EXPECT_EQ(hudText(), QStringLiteral("正在删除"));
    ASSERT_TRUE(waitFor([&] { return hudText() != QStringLiteral("正在删除"); }));
    EXPECT_EQ(hudText(), QStringLiteral("没有删除这篇帖子的权限"));
    advance(HelpEachViewController2::kDeleteMessageSeconds + 0.5);
    EXPECT_EQ(table()->numberOfRows(0), rows);

    // Accepted: the row fades out, the table is drawn again 0.5 s later.
    m_server->resetSwitches();
    ASSERT_TRUE(tap(cellAt(own)->delBtn()));
    ASSERT_TRUE(ui::AlertView::tapButton(QStringLiteral("确定")));
    // An accepted delete removes the row from the table and the model, and the post from the
    // store; the HUD clears after kDeleteMessageSeconds.
    ASSERT_TRUE(waitFor([&] { return hudText() == QStringLiteral("删帖成功"); }));
    drain();
    EXPECT_EQ(table()->numberOfRows(0), rows - 1);
    EXPECT_EQ(rowOf(postId), -1);
    EXPECT_FALSE(store().postDetail(postId.toLongLong(), std::nullopt).has_value());
    advance(HelpEachViewController2::kDeleteMessageSeconds + 0.1);
    EXPECT_TRUE(hudText().isEmpty());

    // A post the feed no longer holds only draws the table again.
    m_feed->deleteTextNotFromDetatilTextViewWithTextIdString(postId);
    advance(HelpEachViewController2::kDeleteReloadDelay + 0.1);
    EXPECT_EQ(table()->numberOfRows(0), rows - 1);
}

// A delete made in the detail screen opened from a section feed must remove the post from that
// section feed and from the home feed alike.
TEST_F(FeedActionsTest, ADeleteInTheDetailLeavesBothFeeds)
{
    signIn();
    ASSERT_NE(openLoaded(), nullptr);
    HelpEachViewController2 *home = m_feed;
    const helpData own = [&] {
        for (const helpData &post : home->newReplyArray()) {
            if (post.sqUserIdString == QLatin1String("1002") && post.sqTextModuleId.toInt() != 0)
                return post;
        }
        return helpData();
    }();
    ASSERT_FALSE(own.sqTextId.isEmpty());
    // The post's section tag opens its section's feed.
    ASSERT_TRUE(tap(cellAt(rowOf(own.sqTextId))->modeBtn()));
    advance(0.5);
    auto *section = qobject_cast<ModeListViewController *>(topScreen());
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->sectionId(), own.sqTextModuleId);
    // From here rowOf and table() work on the section feed; the first load waits kFirstLoadDelay.
    m_feed = section;
    advance(HelpEachViewController2::kFirstLoadDelay);
    idle();
    const int row = rowOf(own.sqTextId);
    ASSERT_GE(row, 0);

    // Its row opens the detail, whose delete sends the news.
    m_feed->didSelectRow(*table(), ui::IndexPath(0, row));
    advance(0.5);
    auto *detail = qobject_cast<HelpEachDetaileViewController *>(topScreen());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->textId(), own.sqTextId);
    ASSERT_TRUE(waitFor([&] { return detail->showsPost(); }));
    // The top bar's right button opens a ListView menu, and its item is found by title rather than
    // position.
    ASSERT_TRUE(tap(detail->topBar().rightButton()));
    advance(0.6);
    auto *menu = findView<ListView>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(tap(menu->buttonAt(int(menu->titles().indexOf(QStringLiteral("删除帖子"))))));
    advance(0.6);
    ASSERT_TRUE(ui::AlertView::tapButton(QStringLiteral("确定")));
    ASSERT_TRUE(waitFor([&] { return topScreen() == section; }));
    advance(HelpEachViewController2::kDeleteReloadDelay + 0.1);
    EXPECT_EQ(rowOf(own.sqTextId), -1);
    // Switches back to the home feed to check that it dropped the post as well.
    m_feed = home;
    EXPECT_EQ(rowOf(own.sqTextId), -1);
}

TEST_F(FeedActionsTest, ShareJoinsThePiecesBetweenPictures)
{
    ASSERT_NE(openLoaded(), nullptr);
    struct Case {
        const char *name;
        QString text;
        QString title;
    };
    // The share title joins the pieces between markers with one space. A trailing marker adds no
    // piece, a leading one leaves an empty first piece so the title starts with a space, and text
    // without markers passes unchanged, double space included.
    const QString m0 = PostText::marker(0);
    const QString m1 = PostText::marker(1);
    const std::vector<Case> cases {
        { "three pieces", QStringLiteral("a") + m0 + QStringLiteral("b") + m1 + QStringLiteral("c"), QStringLiteral("a b c") },
        { "ends with a marker", QStringLiteral("a") + m0 + QStringLiteral("b") + m1, QStringLiteral("a b") },
        { "begins with a marker", m0 + QStringLiteral("a"), QStringLiteral(" a") },
        { "no marker", QStringLiteral("a  b"), QStringLiteral("a  b") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const_cast<helpData &>(m_feed->newReplyArray()[0]).sqUserPostBrief = c.text;
        ASSERT_TRUE(tap(cellAt(0)->shareBtn()));
        advance(0.5);
        auto *panel = qobject_cast<ShareView *>(m_feed->sharing().panel());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->shareTitle(), c.title);
        // The brief is the same fixed text in every case, whatever the post says.
        EXPECT_EQ(panel->shareBrief(), QStringLiteral("分享自 Brimvale 客户端"));
        panel->hideView();
        advance(1);
    }
}

// The section tag opens a section feed with the post's section id and name, and with as many
// section entries as the home feed holds. A section id of "0" or empty opens nothing.
TEST_F(FeedActionsTest, SectionTagOpensTheSectionUnlessItsIdIsZero)
{
    ASSERT_NE(openLoaded(), nullptr);
    const helpData first = m_feed->newReplyArray().at(0);
    ASSERT_NE(first.sqTextModuleId.toInt(), 0);
    ASSERT_TRUE(tap(cellAt(0)->modeBtn()));
    advance(0.5);
    auto *section = qobject_cast<ModeListViewController *>(topScreen());
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->sectionId(), first.sqTextModuleId);
    EXPECT_EQ(section->sectionName(), first.sqTextModule);
    EXPECT_EQ(section->modeInfoArray().size(), m_feed->modeArray().size());
    Navigator::pop(section, false);
    advance(0.5);

    for (const QString &id : { QStringLiteral("0"), QString() }) {
        const_cast<helpData &>(m_feed->newReplyArray()[0]).sqTextModuleId = id;
        // Called directly, since the id was changed in the model after the row was drawn.
        m_feed->seekHelpModeButtonClick(ui::IndexPath(0, 0));
        advance(0.5);
        EXPECT_EQ(topScreen(), m_feed);
    }
}

TEST_F(FeedActionsTest, PostsAuthorsAndCommentsOpenTheirScreens)
{
    signIn();
    ASSERT_NE(openLoaded(), nullptr);
    const helpData first = m_feed->newReplyArray().at(0);
    // Row tap and the post text: the detail with the module; more comments: the same, at them.
    m_feed->didSelectRow(*table(), ui::IndexPath(0, 0));
    advance(0.5);
    auto *detail = qobject_cast<HelpEachDetaileViewController *>(topScreen());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->textId(), first.sqTextId);
    EXPECT_EQ(detail->idString(), QStringLiteral("3"));
    Navigator::pop(detail, false);
    advance(0.5);
    m_feed->seekHelpCheckMoreCommentButtonClick(ui::IndexPath(0, 0));
    advance(0.5);
    detail = qobject_cast<HelpEachDetaileViewController *>(topScreen());
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isCheckComment());
    Navigator::pop(detail, false);
    advance(0.5);

    // The author opens a member page; a comment preview without a member opens none.
    // Row 0 right under the header, clear of the top bar.
    table()->setContentOffset(QPointF(0, 0));
    table()->layoutIfNeeded();
    auto *topRow = qobject_cast<SeekHelpTableViewCell *>(table()->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_NE(topRow, nullptr);
    ASSERT_TRUE(tap(topRow->userBtn()));
    advance(0.5);
    EXPECT_TRUE(Navigator::isScreen(topScreen(), QStringLiteral("SqUserCenterViewController")));
    Navigator::pop(topScreen(), false);
    advance(0.5);
    // Comment previews at index 0 (null), 1 (no memberId) and 5 (beyond the list) open nothing;
    // index 2 has a memberId and opens the member page. The comment index goes in the section and
    // the post row in the row.
    helpData &held = const_cast<helpData &>(m_feed->newReplyArray()[0]);
    held.sqTextCommentArray = QJsonArray { QJsonValue(), QJsonObject { { "memberName", "无名" } },
                                           QJsonObject { { "memberId", 1003 }, { "memberName", "张三" } } };
    for (int index : { 0, 1, 5 }) {
        m_feed->seekHelpCommentUserButtonClick(ui::IndexPath(index, 0), false, nullptr);
        advance(0.5);
        EXPECT_EQ(topScreen(), m_feed) << index;
    }
    m_feed->seekHelpCommentUserButtonClick(ui::IndexPath(2, 0), false, nullptr);
    advance(0.5);
    EXPECT_TRUE(Navigator::isScreen(topScreen(), QStringLiteral("SqUserCenterViewController")));
}

// The sign-in gate with the real sign-in screen and the Sina Weibo stand-in on the sample
// server: the app is absent, so the member allows on the stand-in's page.
class FeedSinaSignInTest : public FeedActionsTest {
protected:
    // The Sina Weibo app is reset and marked absent, and the opener refuses every URL, so sign-in
    // goes through the in-app web page. The page factory keeps the fake page it makes in m_fake so
    // the test can drive its navigation.
    void SetUp() override
    {
        FeedActionsTest::SetUp();
        platform::vendor::SinaWeiboApp::shared().resetForTesting();
        platform::vendor::SinaWeiboApp::shared().setInstalled(false);
        platform::Application::shared().resetForTesting();
        platform::Application::shared().setOpener([](const QUrl &) { return false; });
        sdkCall::resetSDK();
        IncomingURLDispatcher::shared().initSinaWeibo();
        ui::WebView::setPageFactory([this] {
            auto page = std::make_unique<ui::FakeWebPage>();
            m_fake = page.get();
            return page;
        });
    }
    // Runs after the base teardown and undoes each global this fixture set, so later fixtures get
    // the real page factory and dispatcher.
    void TearDown() override
    {
        FeedActionsTest::TearDown();
        ui::WebView::setPageFactory(nullptr);
        IncomingURLDispatcher::shared().resetForTesting();
        sdkCall::resetSDK();
        platform::Application::shared().resetForTesting();
    }

    // The member's browser allows on the stand-in's page; the answer is where it redirects.
    QString allow(const QUrl &authorize)
    {
        // Redirects are kept manual so the Location header of the answer can be read rather than
        // followed.
        QNetworkAccessManager manager;
        manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        const QUrlQuery asked(authorize);
        QUrlQuery form;
        form.addQueryItem(QStringLiteral("client_id"), asked.queryItemValue(QStringLiteral("client_id"), QUrl::FullyDecoded));
        // The redirect URI is percent-encoded by hand before the form is serialised with the other
        // fields.
        form.addQueryItem(QStringLiteral("redirect_uri"),
                          QString::fromLatin1(QUrl::toPercentEncoding(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded))));
        form.addQueryItem(QStringLiteral("action"), QStringLiteral("allow"));
        QNetworkRequest post(authorize.adjusted(QUrl::RemoveQuery));
        post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        QNetworkReply *answer = manager.post(post, form.toString(QUrl::FullyEncoded).toUtf8());
        // Blocks until the reply has finished; deleteLater frees it after the Location header has
        // been copied.
        testsupport::waitUntil([&] { return answer->isFinished(); });
        const QString location = QString::fromUtf8(answer->rawHeader("Location"));
        answer->deleteLater();
        return location;
    }

    // Set by the page factory when a web view makes its page; null until then.
    ui::FakeWebPage *m_fake { nullptr };
};

// The same signed-out like as above, this time signed in through Sina Weibo. The tapped post moves
// from row 1 to row 2 while the sign-in screen is up, and the like must still reach it with the
// token the sign-in stored.
TEST_F(FeedSinaSignInTest, SignedOutLikeLandsOnTheSamePostAfterASinaSignIn)
{
    ASSERT_NE(openLoaded(), nullptr);
    const helpData tapped = m_feed->newReplyArray().at(1);
    const qint64 count = tapped.sqTextZanCount.toLongLong();
    ASSERT_TRUE(tap(cellAt(1)->zanBtn()));
    EXPECT_NE(findText(QStringLiteral("请先登录")), nullptr);
    advance(SignInGate::kLoginDelay + 0.5);
    auto *login = qobject_cast<LoginViewController *>(topScreen());
    ASSERT_NE(login, nullptr);

    // The feed reloads meanwhile and a new post comes first.
    server::CommunityStore::NewPost fresh;
    fresh.content = QStringLiteral("新来的帖子");
    ASSERT_EQ(store().createPost(*store().memberByToken(communitytest::kToken1001), fresh, m_server->url("/images/")).code, 0);
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("postTieSuccess"));
    idle();
    ASSERT_EQ(rowOf(tapped.sqTextId), 2);

    BVButton *sina = nullptr;
    // socialButtons and socialButtonViews are read at the same index, so the view matching the
    // "sinaweibo" entry is the one to tap.
    const QList<QVariantMap> buttons = login->socialButtons();
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons[i].value(QStringLiteral("platform")).toString() == QLatin1String("sinaweibo"))
            sina = login->socialButtonViews().value(i);
    }
    ASSERT_NE(sina, nullptr);
    ASSERT_TRUE(tap(sina));
    advance(1);
    auto *page = qobject_cast<SinaWeiboViewController *>(topScreen());
    ASSERT_NE(page, nullptr);
    m_server->clearLog();
    m_fake->navigate(allow(page->authorizeURL()), ui::WebNavigationType::Other);
    ASSERT_TRUE(waitFor([&] { return MemberSession::shared().hasLogined() && !m_server->requests(QStringLiteral("/member/login")).isEmpty(); }));
    const QString token = platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey"));
    ASSERT_FALSE(token.isEmpty());
    // Advances the clock only while no reply is in flight, so pending timers such as the retry
    // delay can run without outpacing the network.
    ASSERT_TRUE(waitFor([&] {
        if (!replyOnItsWay())
            advance(0.1);
        return !likeRequests().isEmpty();
    }));
    EXPECT_EQ(likeRequests().first(), (QStringList { kLikeRoute, tapped.sqTextId, "main", token }));
    EXPECT_EQ(post(tapped.sqTextId)->sqTextZanCount, QString::number(count + 1));
    // After 2 s the sign-in screens have gone and the feed is on top again.
    advance(2);
    EXPECT_EQ(topScreen(), m_feed);
}

} // namespace
