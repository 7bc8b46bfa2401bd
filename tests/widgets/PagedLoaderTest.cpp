/*
 * Drives PagedLoader against the sample server's 45-item list, served 20 items at a time. The
 * fixture builds the loader from two lambdas: one turns a start offset into an address, and the
 * other applies a reply and returns its item count. Every loader callback feeds a list or counter,
 * so each test can assert the exact sequence of applied pages, states, errors and page endings.
 * store() plants a stored first page of two items aged a given number of seconds, which lets a
 * test tell stored pages from served pages by their count. idle() waits until neither a first page
 * nor a next page is in flight.
 */
#include "widgets/PagedLoader.h"

#include "core/store/DataManage.h"

#include "platform/views/View.h"

#include "platform/device/Reachability.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Json.h"

#include "support/screen/ScreenTest.h"

#include "SampleServer.h"
#include "ServerReply.h"
#include "ServerRequest.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <memory>

namespace {

using State = PagedLoader::State;
using Source = PagedLoader::Source;
using Page = PagedLoader::Page;
using Outcome = PagedLoader::Outcome;

// A list of 45 items served in pages of 20 by the sample server (module 2's list).
class PagedLoaderTest : public screentest::ScreenTest {
protected:
    static inline const QString kPath = QStringLiteral("/bv-sample-guid-0001/2/listcontents");

    void SetUp() override
    {
        ScreenTest::SetUp();
        m_loader = std::make_unique<PagedLoader>(
            [this](int from) {
                // An empty path makes this lambda return an empty string, which the loader ends as
                // NoAddress.
                if (m_path.isEmpty())
                    return QString();
                // Offset 0 gives the bare address; later pages add from=, for example from=20
                // after one full page.
                return from == 0 ? url(m_path) : url(m_path) + QStringLiteral("?from=%1").arg(from);
            },
            [this](const QJsonValue &data, Source source) -> std::optional<int> {
                // Returning nullopt tells the loader the data is no page. Otherwise the number of
                // listData entries is the page's size, and each call is recorded with its source.
                if (!data.isObject())
                    return std::nullopt;
                const int items = int(data.toObject().value(QStringLiteral("listData")).toArray().size());
                m_applied.append({ source, items });
                return items;
            });
        m_loader->onStateChanged = [this](State state) { m_states.append(state); };
        m_loader->onServerError = [this](qint64 code, const QString &msg) {
            m_serverErrors << msg;
            m_serverCodes << code;
        };
        m_loader->onTransportError = [this](const HttpError &) { ++m_transportErrors; };
        m_loader->onNoMore = [this] { ++m_noMore; };
        m_loader->onEnded = [this](Page page, Outcome outcome) { m_ended.append({ page, outcome }); };
    }

    void TearDown() override
    {
        m_loader.reset();
        ScreenTest::TearDown();
    }

    void store(double age)
    {
        const QJsonObject data { { "listData", QJsonArray { QJsonObject { { "id", 1 } }, QJsonObject { { "id", 2 } } } } };
        // The clock is moved back by age for the insert, so the entry is stamped that old, and
        // then returned to kStart. For example, age 700 leaves an entry 700 s old when the load
        // runs.
        platform::Scheduler::instance().setNow(kStart - age);
        DataManage::shareDataManage().insertData(DataManage::kReplyCacheTable, url(kPath), data);
        platform::Scheduler::instance().setNow(kStart);
    }

    // Checking both flags covers first and next pages alike; the method returns false if waitFor
    // gives up.
    bool idle() { return waitFor([this] { return !m_loader->isLoadingFirstPage() && !m_loader->isLoadingNextPage(); }); }
    // Counts only the server's logged requests for the list's path.
    qsizetype requests() const { return m_server->requests(kPath).size(); }

    // Pairs a page's source with its item count so that whole expected sequences compare with ==.
    struct Applied {
        Source source;
        int items;
        bool operator==(const Applied &other) const { return source == other.source && items == other.items; }
    };

    // Pairs which page ended with how it ended, compared the same way.
    struct Ended {
        Page page;
        Outcome outcome;
        bool operator==(const Ended &other) const { return page == other.page && outcome == other.outcome; }
    };

    // Starts as the list's path. Cases change it to reach other routes or to make the address
    // empty.
    QString m_path { kPath };
    std::unique_ptr<PagedLoader> m_loader;
    QList<Ended> m_ended;
    QList<Applied> m_applied;
    QList<State> m_states;
    QStringList m_serverErrors;
    QList<qint64> m_serverCodes;
    int m_transportErrors { 0 };
    int m_noMore { 0 };
};

TEST_F(PagedLoaderTest, FirstPageThenNextPagesUntilThereIsNoMore)
{
    m_loader->load();
    // load switches to Loading synchronously, before any reply arrives.
    EXPECT_EQ(m_loader->state(), State::Loading);
    ASSERT_TRUE(idle());
    EXPECT_EQ(m_loader->state(), State::Content);
    for (int i = 0; i < 3; ++i) {
        m_loader->loadNext();
        ASSERT_TRUE(idle());
    }
    // 20 + 20 + 5 = 45 items. With default settings the short page of 5 does not end the list;
    // only the empty fourth page sets hasMore to false and fires onNoMore once.
    EXPECT_EQ(m_applied, (QList<Applied> { { Source::Server, 20 }, { Source::NextPage, 20 }, { Source::NextPage, 5 },
                                           { Source::NextPage, 0 } }));
    EXPECT_EQ(m_loader->itemCount(), 45);
    EXPECT_FALSE(m_loader->hasMore());
    EXPECT_EQ(m_noMore, 1);
    // Once there is no more, loadNext starts nothing, so only four requests ever reach the server.
    m_loader->loadNext();
    EXPECT_FALSE(m_loader->isLoadingNextPage());
    EXPECT_EQ(requests(), 4);
    // Next pages never change the state; only the first page moves it from Loading to Content.
    EXPECT_EQ(m_states, (QList<State> { State::Loading, State::Content }));
    // The first page is stored under its address.
    EXPECT_TRUE(DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, url(kPath)).isObject());
}

TEST_F(PagedLoaderTest, AListWithoutAnEndMarkerAsksAgainAfterAnEmptyPage)
{
    // With this turned off, an empty page leaves hasMore true and loadNext keeps returning true.
    m_loader->endsOnEmptyPage = false;
    m_loader->load();
    ASSERT_TRUE(idle());
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(m_loader->loadNext());
        ASSERT_TRUE(idle());
    }
    EXPECT_EQ(m_applied, (QList<Applied> { { Source::Server, 20 }, { Source::NextPage, 20 }, { Source::NextPage, 5 },
                                           { Source::NextPage, 0 }, { Source::NextPage, 0 } }));
    EXPECT_TRUE(m_loader->hasMore());
    EXPECT_EQ(m_noMore, 0);
    // After pages of 20, 20, 5, 0 and 0, the offset stays at 45, the number of items already
    // applied.
    EXPECT_EQ(m_server->requests(kPath).last().param(QStringLiteral("from")), QStringLiteral("45"))
        << "the next ask starts after the rows shown";
}

TEST_F(PagedLoaderTest, StoredFirstPageIsShownAtOnceAndAskedAgainOnlyWhenStaleOrForced)
{
    struct Case {
        double age;
        bool evenWhenFresh;
        bool asks;
    };
    // An entry 10 s old is fresh and one 700 s old is stale. A fresh page is asked again only when
    // forced; a stale page is always asked again.
    const Case cases[] = { { 10, false, false }, { 10, true, true }, { 700, false, true } };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "age " << c.age << " forced " << c.evenWhenFresh);
        m_server->clearLog();
        m_applied.clear();
        store(c.age);
        // The stored page is applied synchronously inside load, before any reply.
        m_loader->load(c.evenWhenFresh);
        ASSERT_FALSE(m_applied.isEmpty());
        EXPECT_EQ(m_applied.first(), (Applied { Source::Cache, 2 }));
        EXPECT_EQ(m_loader->state(), State::Content);
        // A request in flight right after load is what replaces the stored page.
        EXPECT_EQ(m_loader->isLoadingFirstPage(), c.asks);
        ASSERT_TRUE(idle());
        EXPECT_EQ(requests(), c.asks ? 1 : 0);
        // Either the server's 20 items replaced the stored 2, or the stored 2 remain.
        EXPECT_EQ(m_loader->itemCount(), c.asks ? 20 : 2);
    }
}

TEST_F(PagedLoaderTest, FailuresLeaveWhatIsShownAndFailOnlyAnEmptyList)
{
    m_server->setFailureStatus(kPath, 500);
    m_loader->load();
    ASSERT_TRUE(idle());
    // With nothing stored, a 500 leaves nothing shown, so the state becomes Failed.
    EXPECT_EQ(m_loader->state(), State::Failed);
    EXPECT_EQ(m_transportErrors, 1);

    store(700);
    m_loader->load();
    ASSERT_TRUE(idle());
    // Here the stale stored page is shown first. The same failure therefore leaves the state at
    // Content with 2 items, while still counting a transport error.
    EXPECT_EQ(m_loader->state(), State::Content);
    EXPECT_EQ(m_loader->itemCount(), 2);
    EXPECT_EQ(m_transportErrors, 2);
    // The stored page is not replaced by a failure.
    EXPECT_EQ(DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, url(kPath)).toObject().value(QStringLiteral("listData")).toArray().size(), 2);
}

TEST_F(PagedLoaderTest, ServerRefusalMalformedAndEmptyPages)
{
    m_server->setErrorReply(kPath, 5001, QStringLiteral("栏目不存在"));
    m_loader->load();
    ASSERT_TRUE(idle());
    // The envelope's code and message go to onServerError, not to onTransportError.
    EXPECT_EQ(m_serverErrors, QStringList { QStringLiteral("栏目不存在") });
    EXPECT_EQ(m_serverCodes, QList<qint64> { 5001 });
    EXPECT_EQ(m_loader->state(), State::Failed);

    m_server->clearSwitches(kPath);
    m_server->setMalformedBody(kPath);
    // refresh asks for the first page again. A body that is not JSON is this test's first
    // transport error, because the refusal did not count as one.
    m_loader->refresh();
    ASSERT_TRUE(idle());
    EXPECT_EQ(m_loader->state(), State::Failed);
    EXPECT_EQ(m_transportErrors, 1);

    m_server->clearSwitches(kPath);
    m_server->setEmptyData(kPath, server::EmptyData::EmptyObject);
    m_loader->refresh();
    ASSERT_TRUE(idle());
    // An object without listData is a page of zero items, which gives Empty rather than Failed.
    EXPECT_EQ(m_loader->state(), State::Empty);
    EXPECT_EQ(m_loader->itemCount(), 0);
}

TEST_F(PagedLoaderTest, OfflineWithNothingStoredAsksNothing)
{
    platform::Reachability::shared().setStatusForTesting(platform::Reachability::Status::NotReachable);
    m_loader->load();
    // Offline with nothing stored, load sets Offline at once and sends nothing, even after pending
    // work is drained.
    EXPECT_EQ(m_loader->state(), State::Offline);
    drain();
    EXPECT_EQ(requests(), 0);

    // Something stored is shown even offline; the request then fails as a transport error.
    store(700);
    m_loader->load();
    // With something stored the loader still asks. The stored page shows as Content, and the
    // failed request adds a transport error without changing the state.
    EXPECT_EQ(m_loader->state(), State::Content);
    ASSERT_TRUE(idle());
    EXPECT_EQ(m_loader->state(), State::Content);
    EXPECT_EQ(m_transportErrors, 1);
}

TEST_F(PagedLoaderTest, RepliesAfterCancelRefreshOrEndAreDropped)
{
    // The 0.3 s delay keeps the request in flight long enough for cancel, refresh or destruction
    // to come first.
    m_server->setDelay(kPath, 0.3);
    m_loader->load();
    m_loader->cancel();
    // cancel clears the loading flag at once, and the late reply is never applied.
    EXPECT_FALSE(m_loader->isLoadingFirstPage());
    drain();
    EXPECT_TRUE(m_applied.isEmpty());

    // A refresh replaces the request in flight: one page is applied, from the second request.
    m_loader->load();
    m_loader->refresh();
    ASSERT_TRUE(idle());
    drain();
    EXPECT_EQ(m_applied, (QList<Applied> { { Source::Server, 20 } }));

    // A loader that ends with a request in flight is told nothing.
    m_loader->refresh();
    // Destroying the loader mid-request leaves every callback unused, so the applied count stays
    // at the one earlier page.
    m_loader.reset();
    drain();
    EXPECT_EQ(m_applied.size(), 1);
}

// Every first page ends exactly once, with the outcome that tells the screen what to show.
TEST_F(PagedLoaderTest, EveryFirstPageEndsOnceWithItsOutcome)
{
    struct Case {
        const char *name;
        std::function<void()> arrange;
        Outcome outcome;
        State state;
    };
    // The server answers this path with data that is a list, which the apply lambda rejects as no
    // page.
    const QString notAPage = QStringLiteral("/columns"); // an envelope whose data is a list
    const QString bodyless = QStringLiteral("/images/generated/10x10/photo-10x10.png"); // emptied: a body of no bytes
    const Case cases[] = {
        { "page", [] {}, Outcome::Applied, State::Content },
        { "empty page", [this] { m_server->setEmptyData(kPath, server::EmptyData::EmptyObject); },
          Outcome::Applied, State::Empty },
        { "refusal", [this] { m_server->setErrorReply(kPath, 5001, QStringLiteral("栏目不存在")); },
          Outcome::ServerError, State::Failed },
        { "HTTP 500", [this] { m_server->setFailureStatus(kPath, 500); }, Outcome::TransportError,
          State::Failed },
        { "dropped", [this] { m_server->setDropConnection(kPath); }, Outcome::TransportError,
          State::Failed },
        { "not JSON", [this] { m_server->setMalformedBody(kPath); }, Outcome::TransportError,
          State::Failed },
        { "not a page", [this, notAPage] { m_path = notAPage; }, Outcome::NotAPage, State::Failed },
        { "no body",
          [this, bodyless] {
              m_path = bodyless;
              m_server->setEmptyData(bodyless);
          },
          Outcome::NoReply, State::Failed },
        { "no address", [this] { m_path.clear(); }, Outcome::NoAddress, State::Failed },
        { "offline",
          [] {
              platform::Reachability::shared().setStatusForTesting(platform::Reachability::Status::NotReachable);
          },
          Outcome::Offline, State::Offline },
    };
    // Each case starts from a fresh loader and a reset path, switches and reachability, so one
    // case's setup cannot carry into the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_path = kPath;
        m_server->clearSwitches(kPath);
        m_server->clearSwitches(bodyless);
        platform::Reachability::shared().setStatusForTesting(platform::Reachability::Status::ViaWiFi);
        // This loader's address ignores the offset, its apply lambda records nothing, and onEnded
        // is its only callback.
        m_loader = std::make_unique<PagedLoader>(
            [this](int) { return m_path.isEmpty() ? QString() : url(m_path); },
            [](const QJsonValue &data, Source) -> std::optional<int> {
                if (!data.isObject())
                    return std::nullopt;
                return int(data.toObject().value(QStringLiteral("listData")).toArray().size());
            });
        m_ended.clear();
        m_loader->onEnded = [this](Page page, Outcome outcome) { m_ended.append({ page, outcome }); };
        c.arrange();
        m_loader->load();
        ASSERT_TRUE(idle());
        drain();
        // Each case ends exactly one First page, whatever the outcome.
        EXPECT_EQ(m_ended, (QList<Ended> { { Page::First, c.outcome } }));
        // Every outcome other than Applied and Offline leaves the state at Failed.
        EXPECT_EQ(m_loader->state(), c.state);
    }
}

TEST_F(PagedLoaderTest, NextPagesEndOnceAndALoadDropsTheOneInFlight)
{
    m_loader->load();
    ASSERT_TRUE(idle());
    m_ended.clear();

    // A next page in flight is dropped by a new first page, and said to be.
    m_server->setDelay(kPath, 0.3);
    EXPECT_TRUE(m_loader->loadNext());
    // While a next page is in flight, a second loadNext returns false and starts nothing.
    EXPECT_FALSE(m_loader->loadNext()) << "one next page at a time";
    // A new first page ends the pending next page synchronously with Cancelled.
    m_loader->load();
    EXPECT_EQ(m_ended, (QList<Ended> { { Page::Next, Outcome::Cancelled } }));
    EXPECT_FALSE(m_loader->loadNext()) << "no next page while the first is on its way";
    ASSERT_TRUE(idle());
    drain();
    // The cancelled next page's reply is dropped, so the items are only the new first page's 20.
    EXPECT_EQ(m_ended, (QList<Ended> { { Page::Next, Outcome::Cancelled }, { Page::First, Outcome::Applied } }));
    EXPECT_EQ(m_applied.last(), (Applied { Source::Server, 20 }));
    EXPECT_EQ(m_loader->itemCount(), 20);

    // An empty next reply only ends the next page: nothing is applied and there may be more.
    m_server->clearSwitches(kPath);
    const QString bodyless = QStringLiteral("/images/generated/10x10/photo-10x10.png"); // emptied: a body of no bytes
    m_server->setEmptyData(bodyless);
    // Changing m_path sends the next page to the bodyless route.
    m_path = bodyless;
    m_ended.clear();
    const qsizetype applied = m_applied.size();
    EXPECT_TRUE(m_loader->loadNext());
    ASSERT_TRUE(idle());
    EXPECT_EQ(m_ended, (QList<Ended> { { Page::Next, Outcome::NoReply } }));
    EXPECT_EQ(m_applied.size(), applied);
    // A reply without a body is not taken as an empty page, so the list is not ended.
    EXPECT_TRUE(m_loader->hasMore());

    // A refusal of a next page keeps the items; the next one is asked from where they end.
    m_path = kPath;
    m_server->setErrorReply(kPath, 5001, QStringLiteral("稍后再试"));
    m_ended.clear();
    EXPECT_TRUE(m_loader->loadNext());
    ASSERT_TRUE(idle());
    EXPECT_EQ(m_ended, (QList<Ended> { { Page::Next, Outcome::ServerError } }));
    EXPECT_EQ(m_loader->state(), State::Content);
    m_server->clearSwitches(kPath);
    m_server->clearLog();
    EXPECT_TRUE(m_loader->loadNext());
    ASSERT_TRUE(idle());
    ASSERT_EQ(m_server->requests(kPath).size(), 1);
    // Failed next pages do not move the offset. The items still number 20, so the next request
    // asks from=20.
    EXPECT_EQ(m_server->requests(kPath).first().query.value(QStringLiteral("from")), QStringLiteral("20"));

    // Cancelling, and the loader's end, tell nothing.
    m_ended.clear();
    m_server->setDelay(kPath, 0.3);
    m_loader->loadNext();
    m_loader->cancel();
    m_loader->refresh();
    m_loader.reset();
    drain();
    // cancel ends the in-flight next page without a report, unlike load above, which reports
    // Cancelled.
    EXPECT_TRUE(m_ended.isEmpty());
}

TEST_F(PagedLoaderTest, WhatIsShownBesidesTheItemsCountsAsContent)
{
    bool header = true;
    // showsContent lets something shown outside the items, such as a header, count as content.
    m_loader->showsContent = [&header] { return header; };
    m_server->setEmptyData(kPath, server::EmptyData::EmptyObject);
    m_loader->load();
    ASSERT_TRUE(idle());
    // An empty page under a header counts as Content, not Empty, and next pages can still be
    // asked.
    EXPECT_EQ(m_loader->state(), State::Content);
    EXPECT_TRUE(m_loader->loadNext()) << "a list with only its header asks for more";
    ASSERT_TRUE(idle());

    header = false;
    m_server->setFailureStatus(kPath, 500);
    m_loader->load();
    ASSERT_TRUE(idle());
    EXPECT_EQ(m_loader->state(), State::Failed);
    // With no header and a failed first page, the list is Failed and loadNext refuses to start.
    EXPECT_FALSE(m_loader->loadNext());

    // A fresh stored page over which nothing is asked ends as Fresh.
    m_server->clearSwitches(kPath);
    m_ended.clear();
    header = true;
    store(10);
    m_server->clearLog();
    // load(false) over a fresh stored page sends nothing and ends the first page synchronously
    // with Fresh.
    m_loader->load(false);
    EXPECT_EQ(m_ended, (QList<Ended> { { Page::First, Outcome::Fresh } }));
    drain();
    EXPECT_EQ(requests(), 0);
}


// A list asked by POST with its paging in the form, kept under a key of its own, ending on a
// short page and read by a rule of its own.
TEST_F(PagedLoaderTest, RequestsMethodsCacheKeysShortPagesAndTheirOwnReplyRule)
{
    const QString path = QStringLiteral("/paged/members");
    m_server->addRoute("POST", path, [](server::ServerRequest &request, server::ServerState &) {
        const int start = request.param(QStringLiteral("start")).toInt();
        const int count = request.param(QStringLiteral("count")).toInt();
        QJsonArray items;
        // The route serves ids from start up to min(start + count, 25) − 1; for example, start 20
        // with count 10 gives ids 20 to 24.
        for (int i = start; i < std::min(start + count, 25); ++i)
            items.append(QJsonObject { { "id", i } });
        // A bare list, which the default rule does not take as a page.
        return server::ServerReply::json(items);
    });
    const QString key = QStringLiteral("members-of-1001");
    QList<int> pages;
    PagedLoader loader(
        [this, path, key](int from) {
            // The Request carries a method, form parameters and a cache key instead of a bare
            // address.
            PagedLoader::Request request;
            request.address = url(path);
            request.method = QStringLiteral("POST");
            request.parameters = QJsonObject { { "start", QString::number(from) }, { "count", "10" } };
            request.cacheKey = key;
            return request;
        },
        [&pages](const QJsonValue &data, Source) -> std::optional<int> {
            // Under this rule the data is the bare array itself, so the apply lambda requires an
            // array.
            if (!data.isArray())
                return std::nullopt;
            pages << int(data.toArray().size());
            return int(data.toArray().size());
        });
    // With a page size of 10, the page of 5 is short and ends the list without asking for an empty
    // page.
    loader.pageSize = 10;
    loader.rule = ReplyRule::RequestTool;
    int noMore = 0;
    loader.onNoMore = [&noMore] { ++noMore; };
    loader.load();
    ASSERT_TRUE(waitFor([&] { return !loader.isLoadingFirstPage(); }));
    EXPECT_EQ(loader.state(), State::Content);
    while (loader.loadNext())
        ASSERT_TRUE(waitFor([&] { return !loader.isLoadingNextPage(); }));
    // 10, 10, then a page of 5 is the last: no empty page is asked.
    EXPECT_EQ(pages, (QList<int> { 10, 10, 5 }));
    EXPECT_EQ(noMore, 1);
    EXPECT_EQ(m_server->requests(path).size(), 3);
    EXPECT_EQ(loader.cacheKey(), key);
    // The first page is stored under the request's key, and nothing is stored under its address.
    EXPECT_TRUE(DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, key).isArray());
    EXPECT_FALSE(platform::json::hasValue(DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, url(path))));
}

TEST_F(PagedLoaderTest, CachePolicyDecidesWhatIsReadAndStored)
{
    struct Case {
        PagedLoader::Cache cache;
        bool readsStored;
        bool stores;
    };
    const Case cases[] = {
        { PagedLoader::Cache::ReadAndWrite, true, true },
        { PagedLoader::Cache::WriteOnly, false, true },
        { PagedLoader::Cache::None, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.cache));
        // Deleting first makes store(10) the only stored page in each case.
        DataManage::shareDataManage().deleteData(DataManage::kReplyCacheTable, url(kPath));
        store(10);
        m_applied.clear();
        m_loader->cache = c.cache;
        // load() without an argument asks the server even over this fresh stored page, which is
        // why the stored count can become 20.
        m_loader->load();
        // A stored page that is read is the first page applied, synchronously inside load.
        EXPECT_EQ(!m_applied.isEmpty() && m_applied.first().source == Source::Cache, c.readsStored);
        ASSERT_TRUE(idle());
        const QJsonValue stored = DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, url(kPath));
        // The stored page had 2 items; the server's has 20.
        const int storedItems = int(stored.toObject().value(QStringLiteral("listData")).toArray().size());
        EXPECT_EQ(storedItems, c.stores ? 20 : 2);
    }
}

} // namespace
