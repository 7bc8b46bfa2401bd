#include "widgets/PagedLoader.h"

#include "core/store/DataManage.h"

#include "platform/View.h"

#include "platform/Reachability.h"
#include "platform/Scheduler.h"

#include "support/screen/ScreenTest.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <memory>

namespace {

using State = PagedLoader::State;
using Source = PagedLoader::Source;

// A list of 45 items served in pages of 20 by the sample server (module 2's list).
class PagedLoaderTest : public screentest::ScreenTest {
protected:
    static inline const QString kPath = QStringLiteral("/bv-sample-guid-0001/2/listcontents");

    void SetUp() override
    {
        ScreenTest::SetUp();
        m_loader = std::make_unique<PagedLoader>(
            [this](int from) { return from == 0 ? url(kPath) : url(kPath) + QStringLiteral("?from=%1").arg(from); },
            [this](const QJsonValue &data, Source source) -> std::optional<int> {
                if (!data.isObject())
                    return std::nullopt;
                const int items = int(data.toObject().value(QStringLiteral("listData")).toArray().size());
                m_applied.append({ source, items });
                return items;
            });
        m_loader->onStateChanged = [this](State state) { m_states.append(state); };
        m_loader->onServerError = [this](const QString &msg) { m_serverErrors << msg; };
        m_loader->onTransportError = [this](const HttpError &) { ++m_transportErrors; };
        m_loader->onNoMore = [this] { ++m_noMore; };
    }

    void TearDown() override
    {
        m_loader.reset();
        ScreenTest::TearDown();
    }

    void store(double age)
    {
        const QJsonObject data { { "listData", QJsonArray { QJsonObject { { "id", 1 } }, QJsonObject { { "id", 2 } } } } };
        platform::Scheduler::instance().setNow(kStart - age);
        DataManage::shareDataManage().insertData(DataManage::kReplyCacheTable, url(kPath), data);
        platform::Scheduler::instance().setNow(kStart);
    }

    bool idle() { return waitFor([this] { return !m_loader->isLoadingFirstPage() && !m_loader->isLoadingNextPage(); }); }
    qsizetype requests() const { return m_server->requests(kPath).size(); }

    struct Applied {
        Source source;
        int items;
        bool operator==(const Applied &other) const { return source == other.source && items == other.items; }
    };

    std::unique_ptr<PagedLoader> m_loader;
    QList<Applied> m_applied;
    QList<State> m_states;
    QStringList m_serverErrors;
    int m_transportErrors { 0 };
    int m_noMore { 0 };
};

TEST_F(PagedLoaderTest, FirstPageThenNextPagesUntilThereIsNoMore)
{
    m_loader->load();
    EXPECT_EQ(m_loader->state(), State::Loading);
    ASSERT_TRUE(idle());
    EXPECT_EQ(m_loader->state(), State::Content);
    for (int i = 0; i < 3; ++i) {
        m_loader->loadNext();
        ASSERT_TRUE(idle());
    }
    EXPECT_EQ(m_applied, (QList<Applied> { { Source::Server, 20 }, { Source::NextPage, 20 }, { Source::NextPage, 5 },
                                           { Source::NextPage, 0 } }));
    EXPECT_EQ(m_loader->itemCount(), 45);
    EXPECT_FALSE(m_loader->hasMore());
    EXPECT_EQ(m_noMore, 1);
    m_loader->loadNext();
    EXPECT_FALSE(m_loader->isLoadingNextPage());
    EXPECT_EQ(requests(), 4);
    EXPECT_EQ(m_states, (QList<State> { State::Loading, State::Content }));
    // The first page is stored under its address.
    EXPECT_TRUE(DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, url(kPath)).isObject());
}

TEST_F(PagedLoaderTest, StoredFirstPageIsShownAtOnceAndAskedAgainOnlyWhenStaleOrForced)
{
    struct Case {
        double age;
        bool evenWhenFresh;
        bool asks;
    };
    const Case cases[] = { { 10, false, false }, { 10, true, true }, { 700, false, true } };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "age " << c.age << " forced " << c.evenWhenFresh);
        m_server->clearLog();
        m_applied.clear();
        store(c.age);
        m_loader->load(c.evenWhenFresh);
        ASSERT_FALSE(m_applied.isEmpty());
        EXPECT_EQ(m_applied.first(), (Applied { Source::Cache, 2 }));
        EXPECT_EQ(m_loader->state(), State::Content);
        EXPECT_EQ(m_loader->isLoadingFirstPage(), c.asks);
        ASSERT_TRUE(idle());
        EXPECT_EQ(requests(), c.asks ? 1 : 0);
        EXPECT_EQ(m_loader->itemCount(), c.asks ? 20 : 2);
    }
}

TEST_F(PagedLoaderTest, FailuresLeaveWhatIsShownAndFailOnlyAnEmptyList)
{
    m_server->setFailureStatus(kPath, 500);
    m_loader->load();
    ASSERT_TRUE(idle());
    EXPECT_EQ(m_loader->state(), State::Failed);
    EXPECT_EQ(m_transportErrors, 1);

    store(700);
    m_loader->load();
    ASSERT_TRUE(idle());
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
    EXPECT_EQ(m_serverErrors, QStringList { QStringLiteral("栏目不存在") });
    EXPECT_EQ(m_loader->state(), State::Failed);

    m_server->clearSwitches(kPath);
    m_server->setMalformedBody(kPath);
    m_loader->refresh();
    ASSERT_TRUE(idle());
    EXPECT_EQ(m_loader->state(), State::Failed);
    EXPECT_EQ(m_transportErrors, 1);

    m_server->clearSwitches(kPath);
    m_server->setEmptyData(kPath, server::EmptyData::EmptyObject);
    m_loader->refresh();
    ASSERT_TRUE(idle());
    EXPECT_EQ(m_loader->state(), State::Empty);
    EXPECT_EQ(m_loader->itemCount(), 0);
}

TEST_F(PagedLoaderTest, OfflineWithNothingStoredAsksNothing)
{
    platform::Reachability::shared().setStatusForTesting(platform::Reachability::Status::NotReachable);
    m_loader->load();
    EXPECT_EQ(m_loader->state(), State::Offline);
    settle();
    EXPECT_EQ(requests(), 0);

    // Something stored is shown even offline; the request then fails as a transport error.
    store(700);
    m_loader->load();
    EXPECT_EQ(m_loader->state(), State::Content);
    ASSERT_TRUE(idle());
    EXPECT_EQ(m_loader->state(), State::Content);
    EXPECT_EQ(m_transportErrors, 1);
}

TEST_F(PagedLoaderTest, RepliesAfterCancelRefreshOrEndAreDropped)
{
    m_server->setDelay(kPath, 0.3);
    m_loader->load();
    m_loader->cancel();
    EXPECT_FALSE(m_loader->isLoadingFirstPage());
    settle(600);
    EXPECT_TRUE(m_applied.isEmpty());

    // A refresh replaces the request in flight: one page is applied, from the second request.
    m_loader->load();
    m_loader->refresh();
    ASSERT_TRUE(idle());
    settle(400);
    EXPECT_EQ(m_applied, (QList<Applied> { { Source::Server, 20 } }));

    // A loader that ends with a request in flight is told nothing.
    m_loader->refresh();
    m_loader.reset();
    settle(600);
    EXPECT_EQ(m_applied.size(), 1);
}

} // namespace
