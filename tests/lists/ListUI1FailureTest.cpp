/*
 * Tests how the list screen reacts when loading a column fails: transport faults from the sample
 * server, a reply with a nonzero code, empty or malformed page data, missing system.json settings
 * and no reachability. Each test sets up the server, configuration or reachability, opens the
 * screen with the fixture's open, and waits for a request or a tip. It then checks the notice
 * title and detail, the tip shown on the table, the main row count and the reply cache. Tests that
 * loop over cases close the window and flush deferred deletes at the end of each pass, so the next
 * open builds a new screen.
 */
#include "ListUI1ScreenTest.h"

#include "core/config/ConfigurationFiles.h"
#include "shell/AppDelegate.h"

#include "ServerReply.h"

#include "platform/storage/Json.h"

namespace listscreen {
namespace {

// Adds helpers for breaking the package's configuration and for searching the server's request
// log; the server, package and screen come from ListScreenTest.
class ListFailureTest : public ListScreenTest {
protected:
    // Removes one member of a section of the package's system.json.
    void removeSystemValue(const QString &section, const QString &key)
    {
        ASSERT_TRUE(testsupport::editSystemJson(m_package, [&](QJsonObject &root) {
            QJsonObject part = root.value(section).toObject();
            part.remove(key);
            root.insert(section, part);
        }));
        // Drops configuration that ConfigurationFiles may hold, so the screen opened next reads
        // the edited file.
        ConfigurationFiles::clearCache();
    }

    // Scans every logged request target for a substring and returns false when the log is empty.
    bool anyRequestContains(const QString &text) const
    {
        for (const server::ServerRequest &request : m_server->requests()) {
            if (request.target.contains(text))
                return true;
        }
        return false;
    }
};

// One way of making a page path fail, with a name that SCOPED_TRACE reports when a pass fails.
struct TransportFailure {
    const char *name;
    std::function<void(server::SampleServer &, const QString &path)> arrange;
};

// Each failure is set up on page "2" with no cached reply, so the column stays empty and must show
// the failure tip rather than rows.
TEST_F(ListFailureTest, TransportFailure_NoticeAndOnAnEmptyColumnTheFailureTipWhoseButtonRetries)
{
    const TransportFailure failures[] = {
        { "dropped connection", [](server::SampleServer &s, const QString &p) { s.setDropConnection(p); } },
        { "HTTP 500", [](server::SampleServer &s, const QString &p) { s.setFailureStatus(p, 500); } },
        { "body that is not JSON", [](server::SampleServer &s, const QString &p) { s.setMalformedBody(p); } },
    };
    for (const TransportFailure &failure : failures) {
        SCOPED_TRACE(failure.name);
        failure.arrange(*m_server, pagePath("2"));
        m_server->clearLog();
        ListUI1 *screen = open("2");
        KWCoveredTableView *table = screen->currentTableView();
        // Both conditions are needed: the tip can only be judged after at least one request has
        // actually failed.
        ASSERT_TRUE(waitFor([&] { return requestCount(pagePath("2")) >= 1 && screen->loadState().failedTip(); }));
        EXPECT_EQ(noticeTitle(), QStringLiteral("网络连接错误"));
        EXPECT_EQ(noticeDetail(), QStringLiteral("请检查网络链接后重试"));
        EXPECT_EQ(tipText(screen->loadState().failedTip(), table), QStringLiteral("网络不给力,稍后重试!"));
        // The failure tip replaces the loading logo instead of being stacked on top of it.
        EXPECT_EQ(screen->loadState().logo()->superview(), nullptr) << "the loading tip gave way";
        // One second lets any pull-down animation settle, so topReloading shows that the failed
        // load also ended the refresh state.
        advance(1);
        EXPECT_FALSE(table->topReloading());
        EXPECT_EQ(mainRows(table), 0);

        // The notice holds the screen's touches until it goes.
        advance(AppDelegate::kNoticeSeconds + 1);
        // Clears the failure switch, so the retry gets the normal 20-row reply.
        m_server->resetSwitches();
        // Counted after the automatic attempts, so the check below shows that one tap adds exactly
        // one request.
        const qsizetype asked = requestCount(pagePath("2"));
        ui::Button *retry = tipButton(screen->loadState().failedTip());
        ASSERT_NE(retry, nullptr);
        EXPECT_EQ(retry->title(), QStringLiteral("点击重试"));
        ui::test::tap(retry);
        ASSERT_TRUE(waitForRows(table, 20));
        EXPECT_EQ(requestCount(pagePath("2")), asked + 1);
        EXPECT_EQ(screen->loadState().failedTip()->superview(), nullptr);

        closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The successful retry left a cached first page; deleting it lets the next failure start
        // with nothing cached.
        DataManage::shareDataManage().deleteData(DataManage::kReplyCacheTable, firstPageUrl("2"));
    }
}

// A cached page one hour old is past the ten-minute freshness limit, so a request still goes out.
// Its 503 then yields only a notice, while the 3 cached rows stay and no failure tip text is
// found.
TEST_F(ListFailureTest, TransportFailureOverCachedRows_KeepsThemWithoutATip)
{
    cache(firstPageUrl("2"), items(3, 900, QStringLiteral("缓存")), kStart - 3600);
    m_server->setFailureStatus(pagePath("2"), 503);
    ListUI1 *screen = open("2");
    KWCoveredTableView *table = screen->currentTableView();
    ASSERT_TRUE(waitFor([&] { return requestCount(pagePath("2")) == 1 && !noticeTitle().isEmpty(); }));
    EXPECT_EQ(noticeTitle(), QStringLiteral("网络连接错误"));
    EXPECT_EQ(mainRows(table), 3);
    EXPECT_EQ(tipText(screen->loadState().failedTip(), table), QString());
}

// With NotReachable, the offline tip is shown right away and neither opening nor a pull-down sends
// a request.
TEST_F(ListFailureTest, NotReachableWithNothingCached_ShowsTheNoNetworkTipAndSendsNothing)
{
    platform::Reachability::shared().setStatusForTesting(platform::Reachability::Status::NotReachable);
    ListUI1 *screen = open("2");
    KWCoveredTableView *table = screen->currentTableView();
    EXPECT_EQ(tipText(screen->loadState().offlineTip(), table), QStringLiteral("未连接到网络,稍后重试!"));
    EXPECT_EQ(tipButton(screen->loadState().offlineTip())->title(), QStringLiteral("点击重试"));
    // drain and advance let any queued work run, so a request count of zero really means that
    // nothing was sent.
    drain();
    advance(1);
    EXPECT_EQ(requestCount(pagePath("2")), 0);

    // A pull-down on the empty list sends nothing either and does not stay loading.
    pull(table, -80);
    advance(1);
    EXPECT_FALSE(table->topReloading());
    EXPECT_EQ(table->viewTopRefresh()->state(), KWRefreshTableHeaderView::Normal);
    drain();
    EXPECT_EQ(requestCount(pagePath("2")), 0);

    // Not yet determined: the request goes out.
    platform::Reachability::shared().resetForTesting();
    ui::test::tap(tipButton(screen->loadState().offlineTip()));
    ASSERT_TRUE(waitForRows(table, 20));
}

// One case for the refusal test: whether a page is cached first, the rows expected afterwards, and
// whether a failure tip is expected.
struct Refusal {
    bool cached;
    int rows;
    bool failureTip;
};

// The server answers with code 7 and its own message. The notice shows that message with no detail
// line. Without a cache the table shows 0 rows and a failure tip; with 3 cached rows it keeps them
// and shows no tip.
TEST_F(ListFailureTest, NonZeroCode_ShowsTheServersMessageAndKeepsTheList)
{
    const Refusal refusals[] = { { false, 0, true }, { true, 3, false } };
    for (const Refusal &refusal : refusals) {
        SCOPED_TRACE(refusal.cached);
        // Deleted at the start of every pass, so the uncached case starts empty whatever the
        // earlier pass stored.
        DataManage::shareDataManage().deleteData(DataManage::kReplyCacheTable, firstPageUrl("2"));
        if (refusal.cached)
            cache(firstPageUrl("2"), items(3, 900, QStringLiteral("缓存")), kStart - 3600);
        m_server->setErrorReply(pagePath("2"), 7, QStringLiteral("栏目暂停更新"));
        m_server->clearLog();
        ListUI1 *screen = open("2");
        KWCoveredTableView *table = screen->currentTableView();
        ASSERT_TRUE(waitFor([&] { return requestCount(pagePath("2")) == 1 && !noticeTitle().isEmpty(); }));
        EXPECT_EQ(noticeTitle(), QStringLiteral("栏目暂停更新"));
        EXPECT_EQ(noticeDetail(), QString());
        EXPECT_EQ(mainRows(table), refusal.rows);
        EXPECT_EQ(!tipText(screen->loadState().failedTip(), table).isEmpty(), refusal.failureTip);
        advance(3);
        EXPECT_FALSE(table->topReloading());
        // The refusal does not touch the cache.
        EXPECT_EQ(DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, firstPageUrl("2")).isObject(),
                  refusal.cached);
        closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A data member that is an empty object counts as an empty page, so the screen shows the empty tip
// with its own text and button title, not the failure tip.
TEST_F(ListFailureTest, EmptyFirstPage_ShowsTheNoDataTip)
{
    m_server->setEmptyData(pagePath("2"), server::EmptyData::EmptyObject);
    ListUI1 *screen = open("2");
    KWCoveredTableView *table = screen->currentTableView();
    ASSERT_TRUE(waitFor([&] { return screen->loadState().emptyTip() && screen->loadState().emptyTip()->superview() == table; }));
    EXPECT_EQ(tipText(screen->loadState().emptyTip(), table), QStringLiteral("暂时没内容,稍后重试!"));
    EXPECT_EQ(tipButton(screen->loadState().emptyTip())->title(), QStringLiteral("刷新看看"));
    EXPECT_EQ(mainRows(table), 0);
}

// One malformed value for the reply's data member, with a name for SCOPED_TRACE.
struct Malformed {
    const char *name;
    QJsonValue data;
};

// Each shape breaks the page format at a different depth, from the top-level data down to an entry
// in component 21's list. Every case must show the failure tip, cache nothing and log the format
// message.
TEST_F(ListFailureTest, MalformedPageData_ShowsTheFailureTipAndIsNotCached)
{
    const Malformed cases[] = {
        { "data is an array", QJsonArray { 1, 2 } },
        { "data is a text", QStringLiteral("listData") },
        { "listData is a text", QJsonObject { { "listData", "x" } } },
        { "listData element is a number", QJsonObject { { "listData", QJsonArray { 1 } } } },
        { "compData is an array", QJsonObject { { "listData", QJsonArray() }, { "compData", QJsonArray { 1 } } } },
        { "component list holds a text",
          QJsonObject { { "listData", QJsonArray() }, { "compData", QJsonObject { { "21", QJsonArray { "x" } } } } } },
    };
    // The route captures answer by reference, so setting it each pass changes the reply without
    // registering the route again.
    QJsonValue answer;
    m_server->addRoute("GET", pagePath("2"), [&answer](server::ServerRequest &, server::ServerState &) {
        return server::ok(answer);
    });
    for (const Malformed &c : cases) {
        SCOPED_TRACE(c.name);
        answer = c.data;
        m_server->clearLog();
        m_lines.clear();
        ListUI1 *screen = open("2");
        KWCoveredTableView *table = screen->currentTableView();
        ASSERT_TRUE(waitFor([&] { return requestCount(pagePath("2")) == 1 && screen->loadState().failedTip(); }));
        EXPECT_EQ(tipText(screen->loadState().failedTip(), table), QStringLiteral("网络不给力,稍后重试!"));
        EXPECT_EQ(mainRows(table), 0);
        EXPECT_FALSE(platform::json::hasValue(
            DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, firstPageUrl("2"))));
        // m_lines is cleared before each open, so the match comes from this case's log lines only.
        EXPECT_TRUE(m_lines.join('\n').contains(QStringLiteral("列表数据格式不对")));
        advance(1);
        EXPECT_FALSE(table->topReloading());
        closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct MissingSetting {
    const char *section;
    const char *key;
};

// Removes appInfo.guid or api.clientApi before opening column "1". No listcontents request may go
// out, and no request target may contain the text null. The log must name the missing section.key,
// and the failure tip is shown.
TEST_F(ListFailureTest, MissingConfiguration_SendsNothingAndNeverPutsNullIntoAnAddress)
{
    const MissingSetting settings[] = { { "appInfo", "guid" }, { "api", "clientApi" } };
    for (const MissingSetting &setting : settings) {
        SCOPED_TRACE(setting.key);
        removeSystemValue(setting.section, setting.key);
        m_lines.clear();
        ListUI1 *screen = open("1");
        drain();
        advance(1);
        KWCoveredTableView *table = screen->currentTableView();
        EXPECT_FALSE(anyRequestContains(QStringLiteral("listcontents")));
        EXPECT_FALSE(anyRequestContains(QStringLiteral("null")));
        EXPECT_TRUE(m_lines.join('\n').contains(QString::fromLatin1(setting.section) + u'.' + QString::fromLatin1(setting.key)));
        EXPECT_EQ(tipText(screen->loadState().failedTip(), table), QStringLiteral("网络不给力,稍后重试!"));
        closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Rebuilds the package, so the next pass has only its own setting removed and not this
        // pass's as well.
        makePackage(m_server->baseUrl());
    }
}

// The guid is removed only after 20 rows have loaded. A pull-down then sends no request and
// returns the header to Normal, while the rows stay and no failure tip appears.
TEST_F(ListFailureTest, MissingGuidOnARefresh_KeepsTheRowsWithoutATipAndEndsTheRefresh)
{
    ListUI1 *screen = open("2");
    KWCoveredTableView *table = screen->currentTableView();
    ASSERT_TRUE(waitForRows(table, 20));
    advance(1);
    removeSystemValue("appInfo", "guid");
    m_server->clearLog();

    pull(table, -80);
    advance(1);
    drain();
    EXPECT_EQ(requestCount(pagePath("2")), 0);
    EXPECT_FALSE(table->topReloading());
    EXPECT_EQ(table->viewTopRefresh()->state(), KWRefreshTableHeaderView::Normal);
    EXPECT_EQ(mainRows(table), 20);
    EXPECT_EQ(tipText(screen->loadState().failedTip(), table), QString());
}

} // namespace
} // namespace listscreen
