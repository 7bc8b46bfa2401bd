// The comment sheet as a reader writes in it: the bar riding on the keyboard, the 84-character
// limit, and what each reply of the article and community roads shows.
#include "CommentScreenTest.h"

#include "core/session/MemberSession.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Keyboard.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QPlainTextEdit>

namespace commenttest {
namespace {

// Adds sign-in, typing and submitting helpers, and a community host screen, to the shared
// comment-screen fixture.
class CommentSheetTest : public CommentScreenTest {
protected:
    // Stores a token in user defaults and marks the session as logged in; the posting test expects
    // accessToken in the form only after this.
    void signIn()
    {
        platform::UserDefaults::standard().setString(QStringLiteral("userTokenKey"), QStringLiteral("tok-1001-6f1c9a7e2b4d"));
        MemberSession::shared().setHasLogined(true);
    }
    static void type(KWCommentOnView *sheet, const QString &text)
    {
        // setText replaces the whole text at once, unlike the insertText calls the limit test
        // drives key by key.
        sheet->commentTextView()->setText(text);
    }
    // A fatal assertion in a void helper returns only from the helper, so the calling test goes on
    // after a failed tap.
    void submit(KWCommentOnView *sheet) { ASSERT_TRUE(tap(sheet->onBtn())); }

    // The community road as a post detail opens it, on a route of the test's own.
    KWCommentOnView *openCommunitySheet(const QString &kind)
    {
        auto *host = new screentest::RootScreen;
        show(host);
        // The sheet is opened with content id 31 and parent id 77; the posting test checks these
        // as contentId and commentFid.
        host->commenting().open(QStringLiteral("31"), QStringLiteral("77"), url(QStringLiteral("/community/comment/create")),
                                    QStringLiteral("回复"), KWCommentOnView::kCommunityType, kind);
        // Advancing past the sheet's move time lets its slide-in finish before the frames are
        // read.
        advance(KWCommentOnView::kMoveSeconds + 0.1);
        m_host = host;
        return qobject_cast<KWCommentOnView *>(host->commenting().sheet());
    }

    // Becomes null if the host is deleted when the window closes.
    QPointer<screentest::RootScreen> m_host;
};

TEST_F(CommentSheetTest, WithoutAnOnScreenKeyboardTheBarStandsAtTheBottom)
{
    KWCommentOnViewController *screen = openComments(kArticle);
    ASSERT_TRUE(waitForLoaded(screen, 20));
    KWCommentOnView *sheet = openSheet(screen);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->commentTextView()->isFirstResponder());
    // With no input-method keyboard, the 155-point bar sits on the bottom edge at y 512.
    EXPECT_EQ(sheet->keybarView()->frame(), QRectF(0, 667 - 155, 375, 155));
    EXPECT_DOUBLE_EQ(sheet->touchViewHiddenText()->alpha(), 0.5);
    // The input method's keyboard comes up while typing: the bar rides on it.
    ui::Keyboard::setInputMethodFrameForTesting(QRectF(0, 667 - 260, 375, 260));
    advance(KWCommentOnView::kMoveSeconds + 0.1);
    EXPECT_EQ(sheet->keybarView()->frame(), QRectF(0, 667 - 260 - 155, 375, 155));
}

TEST_F(CommentSheetTest, TheBarRidesOnTheKeyboardOverADimmedShrunkScreen)
{
    // The keyboard frame is set before the screen opens, so the sheet comes up already riding on
    // it, at 667 - 216 - 155 = 296.
    ui::Keyboard::setInputMethodFrameForTesting(QRectF(0, 667 - 216, 375, 216));
    KWCommentOnViewController *screen = openComments(kArticle);
    ASSERT_TRUE(waitForLoaded(screen, 20));
    KWCommentOnView *sheet = openSheet(screen);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->frame(), QRectF(0, 0, 375, 667));
    EXPECT_EQ(sheet->keybarView()->frame(), QRectF(0, 667 - 216 - 155, 375, 155));
    EXPECT_DOUBLE_EQ(sheet->touchViewHiddenText()->alpha(), 0.5);
    // The screen behind the sheet is scaled to 0.95.
    EXPECT_DOUBLE_EQ(window()->rootView()->transform().m11(), 0.95);
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("评论"));
    EXPECT_EQ(sheet->commentTextView()->placeholder(), QStringLiteral("我来说两句..."));
    EXPECT_TRUE(sheet->commentTextView()->isFirstResponder());
    EXPECT_TRUE(sheet->wordCountLabel()->isHidden()) << "no counter on the article road";

    // The QPointer shows whether closing deletes the sheet, not just hides it.
    QPointer<KWCommentOnView> guard(sheet);
    ASSERT_TRUE(tap(sheet->offBtn()));
    advance(KWCommentOnView::kMoveSeconds + 0.1);
    // After the close animation the sheet is either already deleted or detached from the window.
    EXPECT_TRUE(!guard || !guard->window());
    EXPECT_TRUE(window()->rootView()->transform().isIdentity());
    // Posted deferred deletes are flushed, so a deleteLater issued by the close has run by the
    // next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(guard, nullptr) << "off the window with nothing in flight, the sheet is gone";
}

TEST_F(CommentSheetTest, EightyFourCharactersAtMostAndAnEditOverASelectionStillCounts)
{
    KWCommentOnViewController *screen = openComments(kArticle);
    ASSERT_TRUE(waitForLoaded(screen, 20));
    KWCommentOnView *sheet = openSheet(screen);
    ASSERT_NE(sheet, nullptr);
    ui::TextView *box = sheet->commentTextView();

    // 83 insertions, then the 84th is accepted and the 85th refused.
    for (int i = 0; i < 83; ++i)
        ASSERT_TRUE(box->insertText(QStringLiteral("评")));
    EXPECT_TRUE(box->insertText(QStringLiteral("论"))) << "the 84th";
    EXPECT_FALSE(box->insertText(QStringLiteral("!"))) << "the 85th";
    EXPECT_EQ(box->text().size(), 84);
    EXPECT_TRUE(box->deleteBackward());
    // After one deletion, 83 of 84 characters remain, so the counter offers 1.
    EXPECT_EQ(sheet->wordCountLabel()->text(), QStringLiteral("还可以输入1个字"));

    box->setText(QString(80, QLatin1Char('a')));
    // 80 + 10 = 90 exceeds 84, so the paste is refused whole rather than cut to 4.
    EXPECT_FALSE(box->insertText(QStringLiteral("0123456789"))) << "a paste of 10 into 80 is refused whole";
    EXPECT_EQ(box->text().size(), 80);

    box->setText(QString(84, QLatin1Char('a')));
    QTextCursor cursor = box->textEdit()->textCursor();
    cursor.setPosition(10);
    cursor.setPosition(15, QTextCursor::KeepAnchor);
    box->textEdit()->setTextCursor(cursor);
    // A 5-character selection (positions 10 to 15) is selected in a full 84-character text. Typing
    // one character over it is still refused, and the text stays unchanged.
    EXPECT_FALSE(box->insertText(QStringLiteral("b")));
    EXPECT_EQ(box->text(), QString(84, QLatin1Char('a')));
}

TEST_F(CommentSheetTest, SpacesAndLineBreaksOnlySendNothing)
{
    KWCommentOnViewController *screen = openComments(kArticle);
    ASSERT_TRUE(waitForLoaded(screen, 20));
    KWCommentOnView *sheet = openSheet(screen);
    ASSERT_NE(sheet, nullptr);
    // Only spaces and line breaks, which count as no content.
    type(sheet, QStringLiteral("  \n \n  "));
    submit(sheet);
    EXPECT_EQ(hudText(), QStringLiteral("无评论数据,请输入内容"));
    EXPECT_FALSE(sheet->commentTextView()->isFirstResponder());
    // Draining lets any request already started reach the server before the count.
    drain();
    EXPECT_EQ(sent(postPath(kArticle)), 0);
}

TEST_F(CommentSheetTest, APublishedCommentLeadsTheReloadedListAndIsSentWithTheTokenWhenSignedIn)
{
    for (const bool signedIn : { false, true }) {
        SCOPED_TRACE(signedIn ? "signed in" : "signed out");
        if (signedIn)
            signIn();
        KWCommentOnViewController *screen = openComments(kArticle);
        ASSERT_TRUE(waitForLoaded(screen, 20));
        KWCoveredTableView *table = screen->commentTableView();
        // Scrolling down first means the later offset of 0 shows the reload scrolled the list back
        // to the top.
        table->setContentOffset(QPointF(0, 400));
        KWCommentOnView *sheet = openSheet(screen);
        ASSERT_NE(sheet, nullptr);
        const QString text = signedIn ? QStringLiteral("登录后的评论") : QStringLiteral("路过看看");
        type(sheet, text);
        // The list requests are counted before submitting, so exactly one reload must follow the
        // post.
        const qsizetype firstPages = sent(commentsPath(kArticle));
        submit(sheet);
        EXPECT_FALSE(sheet->commentTextView()->isFirstResponder()) << "the keyboard closes at once";
        ASSERT_TRUE(waitFor([&] { return hudText() == QStringLiteral("评论成功"); }));
        const server::ServerRequest post = lastSent(postPath(kArticle));
        EXPECT_EQ(post.form.value(QStringLiteral("content")), text);
        // The token goes into the form only when signed in.
        EXPECT_EQ(post.form.contains(QStringLiteral("accessToken")), signedIn);
        ASSERT_TRUE(waitFor([&] {
            return sent(commentsPath(kArticle)) == firstPages + 1 && !screen->commentDataArray().isEmpty()
                && screen->commentDataArray().first()->content == text;
        }));
        advance(1);
        EXPECT_EQ(table->contentOffset().y(), 0);
        // The server answers with the member's name when signed in and with the anonymous label
        // otherwise.
        EXPECT_EQ(screen->commentDataArray().first()->userName, signedIn ? QStringLiteral("林乔") : QStringLiteral("网友"));
        closeWindow();
        // Closing and flushing deletes gives the next iteration a fresh screen; sign-in set in the
        // second iteration is not undone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CommentSheetTest, ArticleRoadRepliesShowTheirTexts)
{
    const QString path = postPath(kArticle);
    const struct {
        const char *name;
        std::function<void()> arrange;
        QString shown;
    } cases[] = {
        { "awaiting review", [&] { answer("POST", path, server::ok(QJsonObject { { "state", 0 } })); },
          QStringLiteral("评论成功，等待审核") },
        { "refused", [&] { answer("POST", path, server::error(9, QStringLiteral("评论已关闭"))); }, QStringLiteral("评论已关闭") },
        { "null", [&] { answer("POST", path, server::ServerReply::json(QJsonValue())); }, QStringLiteral("数据有错误") },
        { "no code", [&] { answer("POST", path, server::ServerReply::json(QJsonObject { { "data", QJsonObject { { "state", 1 } } } })); },
          QStringLiteral("数据有错误") },
        { "dropped", [&] { m_server->setDropConnection(path); }, QStringLiteral("发布失败") },
        { "not JSON", [&] { m_server->setMalformedBody(path); }, QStringLiteral("发布失败") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's server switches are cleared before the next case arranges its own.
        m_server->resetSwitches();
        c.arrange();
        KWCommentOnViewController *screen = openComments(kArticle);
        ASSERT_TRUE(waitForLoaded(screen, 20));
        KWCommentOnView *sheet = openSheet(screen);
        ASSERT_NE(sheet, nullptr);
        type(sheet, QStringLiteral("一条评论"));
        advance(3);
        const qsizetype firstPages = sent(commentsPath(kArticle));
        submit(sheet);
        ASSERT_TRUE(waitFor([&] { return hudText() == c.shown; }));
        drain();
        advance(1);
        // None of these replies reloads the list.
        EXPECT_EQ(sent(commentsPath(kArticle)), firstPages) << "no reload";
        closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CommentSheetTest, ModeratedItemsAcceptForReviewWithoutListingIt)
{
    KWCommentOnViewController *screen = openComments(kModerated);
    ASSERT_TRUE(waitForLoaded(screen, 20));
    advance(3);
    KWCommentOnView *sheet = openSheet(screen);
    ASSERT_NE(sheet, nullptr);
    type(sheet, QStringLiteral("等待审核的评论"));
    submit(sheet);
    ASSERT_TRUE(waitFor([&] { return hudText() == QStringLiteral("评论成功，等待审核"); }));
    drain();
    advance(1);
    // The review reply shows success, but the text must not appear among the listed comments.
    for (const auto &comment : screen->commentDataArray())
        EXPECT_NE(comment->content, QStringLiteral("等待审核的评论"));
}

TEST_F(CommentSheetTest, CommunityRoadSendsItsFieldsAndPostsTheNotificationOfItsKind)
{
    const QString route = QStringLiteral("/community/comment/create");
    const struct {
        QString kind;
        bool sendsFid;
        QString notification;
    } cases[] = {
        { QStringLiteral("main"), false, QStringLiteral("refreshDetailTextComment") },
        { QStringLiteral("vice"), true, QStringLiteral("refreshReplyDetailTextComment") },
    };
    // One canned answer serves both kinds; its id must come back in the notification.
    answer("POST", route, server::ok(QJsonObject { { "id", "c-88" }, { "content", "回复内容" } }));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        QVariantMap received;
        QString name;
        // The observer records the name and userInfo of the notification for this kind; the token
        // is held for the whole iteration.
        platform::ObserverToken token = platform::NotificationCenter::defaultCenter().addObserver(
            c.notification, [&](const platform::Notification &n) {
                name = n.name;
                received = n.userInfo;
            });
        KWCommentOnView *sheet = openCommunitySheet(c.kind);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("回复"));
        EXPECT_FALSE(sheet->wordCountLabel()->isHidden());
        // The community road shows the counter, starting at the full 84 characters.
        EXPECT_EQ(sheet->wordCountLabel()->text(), QStringLiteral("还可以输入84个字"));
        // The counter's right edge is 15 points from the window's edge.
        EXPECT_DOUBLE_EQ(sheet->wordCountLabel()->frame().right(), 375 - 15);
        type(sheet, QStringLiteral("回复内容"));
        submit(sheet);
        ASSERT_TRUE(waitFor([&] { return hudText() == QStringLiteral("评论成功"); }));
        const server::ServerRequest post = lastSent(route);
        EXPECT_EQ(post.form.value(QStringLiteral("content")), QStringLiteral("回复内容"));
        EXPECT_EQ(post.form.value(QStringLiteral("commentType")), c.kind);
        EXPECT_EQ(post.form.value(QStringLiteral("contentId")), QStringLiteral("31"));
        // commentFid is sent only for the vice kind, and then carries the parent id 77.
        EXPECT_EQ(post.form.contains(QStringLiteral("commentFid")), c.sendsFid);
        if (c.sendsFid)
            EXPECT_EQ(post.form.value(QStringLiteral("commentFid")), QStringLiteral("77"));
        // No token is sent, since this test never signs in.
        EXPECT_FALSE(post.form.contains(QStringLiteral("accessToken")));
        EXPECT_EQ(name, c.notification);
        EXPECT_EQ(received.value(QStringLiteral("id")).toString(), QStringLiteral("c-88"));
        closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CommentSheetTest, CommunityRoadRefusalsNeverPostTheNotification)
{
    const QString route = QStringLiteral("/community/comment/create");
    const struct {
        const char *name;
        server::ServerReply reply;
        QString shown;
    } cases[] = {
        { "code -1", server::error(-1, QStringLiteral("您已被禁言")), QStringLiteral("您已被禁言") },
        { "code 5", server::error(5, QStringLiteral("内部错误")), QStringLiteral("评论失败") },
        { "no code", server::ServerReply::json(QJsonObject { { "data", QJsonObject() } }), QStringLiteral("评论失败") },
        { "null", server::ServerReply::json(QJsonValue()), QStringLiteral("数据有错误") },
    };
    int posted = 0;
    // One observer counts posts across all cases, so a notification from any refusal would show in
    // the count.
    platform::ObserverToken token = platform::NotificationCenter::defaultCenter().addObserver(
        KWCommentOnView::kDetailCommentNotification, [&](const platform::Notification &) { ++posted; });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        answer("POST", route, c.reply);
        KWCommentOnView *sheet = openCommunitySheet(QStringLiteral("main"));
        ASSERT_NE(sheet, nullptr);
        type(sheet, QStringLiteral("评论"));
        submit(sheet);
        ASSERT_TRUE(waitFor([&] { return hudText() == c.shown; }));
        EXPECT_EQ(posted, 0);
        closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CommentSheetTest, AReplyAfterTheHostClosedTouchesNothing)
{
    // The post reply is delayed so the window can close while it is still outstanding.
    m_server->setDelay(postPath(kArticle), 0.3);
    KWCommentOnViewController *screen = openComments(kArticle);
    ASSERT_TRUE(waitForLoaded(screen, 20));
    KWCommentOnView *sheet = openSheet(screen);
    ASSERT_NE(sheet, nullptr);
    QPointer<KWCommentOnView> guard(sheet);
    type(sheet, QStringLiteral("一条评论"));
    submit(sheet);
    advance(1);
    // The sheet stays alive while its post is outstanding.
    EXPECT_NE(guard, nullptr) << "kept while its post is in flight";
    closeWindow();
    // The window is closed and deletes are flushed with the post still outstanding.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Waits until the server has received the post.
    ASSERT_TRUE(waitFor([&] { return sent(postPath(kArticle)) == 1; }));
    drain();
    advance(1);
    // Once the late reply has been handled and deletes flushed, the sheet must be gone; handling
    // the reply must not touch the closed screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(guard, nullptr);
}

TEST_F(CommentSheetTest, TheContentIdIsOneEscapedPathSegment)
{
    // The id contains a dot-dot segment and query characters that could change the request path.
    KWCommentOnViewController *screen = openComments(QStringLiteral("../app/report?x=1"));
    ASSERT_NE(screen, nullptr);
    drain();
    advance(1);
    // No request may escape to the path the id points at.
    EXPECT_EQ(sent(QStringLiteral("/app/report")), 0);
    ASSERT_EQ(m_server->requests().size(), 2) << "the first page and the content item";
    // The id is percent-encoded into one segment: slash becomes %2F, question mark %3F and equals
    // %3D, while the dots stay as they are.
    for (const server::ServerRequest &request : m_server->requests())
        EXPECT_TRUE(request.target.startsWith(QStringLiteral("/content/..%2Fapp%2Freport%3Fx%3D1"))) << request.target.toStdString();
}

} // namespace
} // namespace commenttest
