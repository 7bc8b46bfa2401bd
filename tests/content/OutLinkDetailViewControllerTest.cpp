// The pushed web page: its history, tool sheet, failure title and old-style requests.
#include "OutLinkTestSupport.h"

namespace {

using namespace outlinktest;

TEST_F(OutLinkScreensTest, PushedPage_HistoryBackAndClose)
{
    OutLinkDetailViewController *screen = openPushedPage();
    // On the first page the close button is hidden, and the label names the host that served the
    // page.
    finishPage(QStringLiteral("冬季旅行专题"));
    EXPECT_TRUE(screen->closeButton()->isHidden());
    EXPECT_EQ(screen->urlLabel()->text(), "网页由 127.0.0.1 提供");
    page()->navigate(url("/h5/survey/city-2026.html"));
    finishPage(QStringLiteral("2026城市生活调查"));
    page()->navigate(url("/h5/activity.html"));
    finishPage(QStringLiteral("冬季活动中心"));
    // While the page has history, back steps back inside the page instead of popping, and the
    // close button appears.
    ASSERT_TRUE(tap(screen->topBar().leftButton()));
    advance(0.5);
    EXPECT_EQ(page()->url(), QUrl(url("/h5/survey/city-2026.html")));
    EXPECT_FALSE(screen->closeButton()->isHidden());
    EXPECT_EQ(screen->closeButton()->title(), "关闭");
    ASSERT_TRUE(tap(screen->topBar().leftButton()));
    advance(0.5);
    EXPECT_EQ(page()->url(), QUrl(url("/h5/topic/winter-travel.html")));
    // After stepping back to the first page the screen is still pushed, so the third back pops it.
    ASSERT_EQ(navigation()->viewControllers().size(), 2);
    ASSERT_TRUE(tap(screen->topBar().leftButton()));
    advance(1);
    EXPECT_EQ(navigation()->viewControllers().size(), 1);

    OutLinkDetailViewController *second = openPushedPage();
    finishPage(QStringLiteral("冬季旅行专题"));
    page()->navigate(url("/h5/activity.html"));
    finishPage(QStringLiteral("冬季活动中心"));
    // The button is forced visible here. It pops the screen at once, even though the page still
    // has history.
    second->closeButton()->setHidden(false);
    ASSERT_TRUE(tap(second->closeButton()));
    advance(1);
    EXPECT_EQ(navigation()->viewControllers().size(), 1) << "关闭 leaves at once";
}

TEST_F(OutLinkScreensTest, PushedPage_ToolSheet)
{
    OutLinkDetailViewController *screen = openPushedPage();
    finishPage(QStringLiteral("冬季旅行专题"));
    const double height = screen->view()->bounds().height();
    // The tool sheet waits at the bottom edge (y equals the view's height) until the right button
    // raises it by 200 over 0.38 s, dimming the cover to half alpha.
    EXPECT_EQ(screen->tooleView()->frame().y(), height);
    ASSERT_TRUE(tap(screen->topBar().rightButton()));
    advance(0.38);
    EXPECT_DOUBLE_EQ(screen->tooleView()->frame().y(), height - 200);
    EXPECT_DOUBLE_EQ(screen->tooleHiddenView()->alpha(), 0.5);
    // Tries the visible text first, then the item's first subview.
    ASSERT_TRUE(tapText(QStringLiteral("复制链接")) || tap(screen->menuCopyUrl()->subviews().first()));
    advance(0.38);
    // Copying puts the page's url on the pasteboard and lowers the sheet again.
    EXPECT_EQ(platform::Pasteboard::generalPasteboard().string().value_or(QString()), url("/h5/topic/winter-travel.html"));
    EXPECT_EQ(screen->tooleView()->frame().y(), height);

    // Laid out on a 320-point view.
    screen->view()->setFrame(QRectF(0, 0, 320, height));
    call(QStringLiteral("checkJsApi"));
    // With refresh off, the two remaining items sit at about 66.67 and 193.33 on the 320-point
    // view.
    call(QStringLiteral("enableNavMenu"), QJsonObject { { "refresh", false } }, 0);
    EXPECT_TRUE(screen->menuRefresh()->isHidden());
    EXPECT_NEAR(screen->menuCopyUrl()->frame().x(), 66.67, 0.01);
    EXPECT_NEAR(screen->menuOpenInBrower()->frame().x(), 193.33, 0.01);
    // enable false hides the right button, and the items keep the state they already had.
    call(QStringLiteral("enableNavMenu"), QJsonObject { { "enable", false } }, 0);
    EXPECT_TRUE(screen->topBar().rightButton()->isHidden());
    EXPECT_TRUE(screen->menuRefresh()->isHidden()) << "the others keep their state";
}

TEST_F(OutLinkScreensTest, PushedPage_FailureTitleAndSetNavTitle)
{
    OutLinkDetailViewController *screen = openPushedPage();
    page()->setProgress(0.5);
    // The load fails at half progress, before any title arrives.
    page()->finishLoad(false);
    advance(0.2);
    page()->navigate(url("/h5/topic/winter-travel.html"));
    advance(0.6);
    EXPECT_EQ(screen->headerTitleText(), "加载中...") << "a failure while loading leaves the title";
    EXPECT_FALSE(screen->progressView()->isHidden());
    finishPage(QStringLiteral("冬季旅行专题"));
    advance(0.5);
    // Half a second after a page finishes, the progress bar hides.
    EXPECT_TRUE(screen->progressView()->isHidden());
    page()->navigate(url("/h5/missing.html"));
    // A failure on a later page sets the failure title.
    page()->finishLoad(false);
    advance(0.6);
    EXPECT_EQ(screen->headerTitleText(), "加载失败");
    page()->navigate(url("/h5/topic/winter-travel.html"));
    finishPage(QStringLiteral("冬季旅行专题"));
    // An empty setNavTitle request leaves the page's own title.
    call(QStringLiteral("setNavTitle"), QJsonObject());
    EXPECT_EQ(screen->headerTitleText(), "冬季旅行专题") << "the pushed page keeps its title";
}

TEST_F(OutLinkScreensTest, PushedPage_OldStyleRequests)
{
    OutLinkDetailViewController *screen = openPushedPage(QStringLiteral("/h5/activity.html"));
    finishPage(QStringLiteral("冬季活动中心"));
    const QString base = url("/h5/activity.html");
    // Collects evaluated scripts that begin with the function name and "(".
    auto scriptsCalling = [&](const QString &function) {
        QStringList found;
        for (const QString &script : page()->evaluatedScripts()) {
            if (script.startsWith(function + u'('))
                found << script;
        }
        return found;
    };
    // Takes the JSON between the first "(" and the last two characters, so "f({...});" yields the
    // object.
    auto answerOf = [&](const QString &script) {
        const qsizetype open = script.indexOf(u'(');
        return QJsonDocument::fromJson(script.mid(open + 1, script.size() - open - 3).toUtf8()).object();
    };
    // A fragment naming a function makes the screen evaluate a call to it that echoes the
    // parameter. Signed out, userInfo is empty.
    page()->navigate(base + QStringLiteral("#func=getUserInfo&parameter=abc"));
    waitFor([&] { return !scriptsCalling("getUserInfo").isEmpty(); }, 3000);
    ASSERT_EQ(scriptsCalling("getUserInfo").size(), 1);
    QJsonObject answer = answerOf(scriptsCalling("getUserInfo").first());
    EXPECT_EQ(answer.value("parameter").toString(), "abc");
    EXPECT_EQ(answer.value("userInfo").toObject(), QJsonObject());

    signIn(QStringLiteral("123456789"));
    page()->navigate(base + QStringLiteral("#func=getUserInfo&parameter=abc"));
    waitFor([&] { return scriptsCalling("getUserInfo").size() == 2; }, 3000);
    ASSERT_EQ(scriptsCalling("getUserInfo").size(), 2);
    answer = answerOf(scriptsCalling("getUserInfo").last());
    const QJsonObject user = answer.value("userInfo").toObject();
    // Signed in, the answer carries the token and user id, and the test then checks that no
    // captured line contains the token.
    EXPECT_EQ(user.value("userTokenKey").toString(), kToken);
    EXPECT_EQ(user.value("picurl").toString("missing"), "") << "9 characters are no address";
    EXPECT_EQ(user.value("userid").toString(), "3021");
    EXPECT_EQ(linesContaining(kToken), 0);

    page()->navigate(base + QStringLiteral("#func=getSystemInfo"));
    waitFor([&] { return !scriptsCalling("getSystemInfo").isEmpty(); }, 3000);
    ASSERT_EQ(scriptsCalling("getSystemInfo").size(), 1);
    // The answer includes no parameter key when the request has none.
    EXPECT_FALSE(answerOf(scriptsCalling("getSystemInfo").first()).contains("parameter"));
    // A func value that is not a plain request name runs no script starting with "alert(".
    page()->navigate(base + QStringLiteral("#func=alert(1)//&parameter=x"));
    drain();
    EXPECT_TRUE(scriptsCalling("alert").isEmpty());
    Q_UNUSED(screen);
}

TEST_F(OutLinkScreensTest, PushedPage_OldStyleRequestsOfAnUnauthorisedPageRunNothing)
{
    openPushedPage(QStringLiteral("/h5/survey/city-2026.html"));
    finishPage(QStringLiteral("2026城市生活调查"));
    signIn(QStringLiteral("http://127.0.0.1/avatar.png"));
    page()->navigate(url("/h5/survey/city-2026.html") + QStringLiteral("#func=getUserInfo&parameter=abc"));
    // The test waits for the check request that this page triggers, then drains. No getUserInfo
    // answer is evaluated even for a signed-in member.
    waitFor([&] { return !m_server->requests(QStringLiteral("/checkjssdkurl")).isEmpty(); }, 3000);
    drain();
    for (const QString &script : page()->evaluatedScripts())
        EXPECT_FALSE(script.startsWith("getUserInfo(")) << script.toStdString();
    // A link to another page carrying a request is not this page's request.
    page()->navigate(QStringLiteral("http://127.0.0.1:1/x#func=getUserInfo&parameter=abc"));
    drain();
    for (const QString &script : page()->evaluatedScripts())
        EXPECT_FALSE(script.startsWith("getUserInfo(")) << script.toStdString();
}

} // namespace
