/*
 * Checks how CommunityAddress builds the community API's URLs from the app configuration that the
 * PackageTest fixture edits with editSystem and restoreSystem. The tables cover path shapes per
 * sort order and section, the order of query parameters, and percent-encoding of ids and tokens.
 * They also cover masking of the delete token in logged lines. m_lines collects what platform::Log
 * writes, so each test also checks which lines building an address logged. When a required
 * configuration value or argument is missing, the result is invalid with an empty URL and names
 * what was missing.
 */
#include "CommunityTestSupport.h"

#include "community/common/CommunityAddress.h"

#include <QtCore/QJsonObject>

#include <functional>

namespace communitytest {
namespace {

using Address = CommunityAddress;
using Order = CommunityAddress::Order;

class CommunityAddressTest : public PackageTest {};

TEST_F(CommunityAddressTest, EveryAddressOfTheCommunityApi)
{
    const QString sq = "http://127.0.0.1:8765/seekhelp";
    // With no section, the first page in last-reply order adds "latest_comment", but with a
    // section or on a later page last-reply uses the bare app path; newest order always adds
    // "seekhelp". Query parameters follow the order section_id, start, accessToken, and an empty
    // token drops its parameter. The app id 1001 and sort id 7 come from the default
    // configuration.
    const std::pair<std::function<Address::Result()>, QString> cases[] = {
        { [] { return Address::feedFirstPage(Order::LastReply, "", "tok"); }, sq + "/1001/latest_comment?accessToken=tok" },
        { [] { return Address::feedFirstPage(Order::LastReply, "", ""); }, sq + "/1001/latest_comment" },
        { [] { return Address::feedFirstPage(Order::Newest, "", "tok"); }, sq + "/1001/seekhelp?accessToken=tok" },
        { [] { return Address::feedFirstPage(Order::Newest, "", ""); }, sq + "/1001/seekhelp" },
        { [] { return Address::feedNextPage(Order::LastReply, "", 10, ""); }, sq + "/1001?start=10" },
        { [] { return Address::feedNextPage(Order::LastReply, "", 10, "tok"); }, sq + "/1001?start=10&accessToken=tok" },
        { [] { return Address::feedNextPage(Order::Newest, "", 20, ""); }, sq + "/1001/seekhelp?start=20" },
        { [] { return Address::feedNextPage(Order::Newest, "", 20, "tok"); }, sq + "/1001/seekhelp?start=20&accessToken=tok" },
        { [] { return Address::feedFirstPage(Order::LastReply, "7", "tok"); }, sq + "/1001?section_id=7&accessToken=tok" },
        { [] { return Address::feedFirstPage(Order::Newest, "7", "tok"); }, sq + "/1001/seekhelp?section_id=7&accessToken=tok" },
        { [] { return Address::feedFirstPage(Order::LastReply, "7", ""); }, sq + "/1001?section_id=7" },
        { [] { return Address::feedFirstPage(Order::Newest, "7", ""); }, sq + "/1001/seekhelp?section_id=7" },
        { [] { return Address::feedNextPage(Order::LastReply, "7", 10, ""); }, sq + "/1001?section_id=7&start=10" },
        { [] { return Address::feedNextPage(Order::Newest, "7", 30, ""); }, sq + "/1001/seekhelp?section_id=7&start=30" },
        { [] { return Address::feedNextPage(Order::Newest, "7", 30, "tok"); }, sq + "/1001/seekhelp?section_id=7&start=30&accessToken=tok" },
        { [] { return Address::sectionList(); }, sq + "/section/list/7" },
        { [] { return Address::jointCreate(); }, sq + "/joint/create" },
        { [] { return Address::jointDelete(); }, sq + "/joint/delete" },
        { [] { return Address::deletePost("601", "tok-abc"); }, sq + "/delete/601/tok-abc" },
        { [] { return Address::postDetail("601", "tok"); }, sq + "/1001?id=601&accessToken=tok" },
        { [] { return Address::postDetail("601", ""); }, sq + "/1001?id=601" },
        { [] { return Address::postComments("601", 10); }, sq + "/601/comment?start=10&count=10" },
        { [] { return Address::postComments("601", 12, "tok"); }, sq + "/601/comment?start=12&count=10&accessToken=tok" },
        { [] { return Address::commentCreate(); }, sq + "/comment/create" },
        { [] { return Address::createPost(); }, sq + "/create" },
        { [] { return Address::timeline(); }, sq + "/timeline" },
        { [] { return Address::timelineNextPage(30); }, sq + "/timeline?start=30&count=30" },
        { [] { return Address::addAttention(); }, "http://127.0.0.1:8765/member/addattention" },
        { [] { return Address::cancelAttention(); }, "http://127.0.0.1:8765/member/cancelattention" },
        { [] { return Address::headerBackground(); }, sq + "/Homepage/background" },
        { [] { return Address::relateMe(); }, sq + "/relateme" },
        { [] { return Address::relateMeNextPage(10); }, sq + "/relateme?start=10&count=10" },
        { [] { return Address::relateMeClear(); }, sq + "/relateme/clear" },
        { [] { return Address::timelineMore(); }, sq + "/timeline/more" },
        { [] { return Address::timelineMoreNextPage(20); }, sq + "/timeline/more?start=20&count=10" },
    };
    for (const auto &[build, expected] : cases) {
        SCOPED_TRACE(expected.toStdString());
        const Address::Result result = build();
        EXPECT_TRUE(result.isValid());
        EXPECT_EQ(result.url, expected);
    }
    // Building valid addresses must log nothing at all.
    EXPECT_TRUE(m_lines.isEmpty()) << m_lines.join('\n').toStdString();
}

TEST_F(CommunityAddressTest, IdsAndTokensAreEncodedOnce)
{
    const QString sq = "http://127.0.0.1:8765/seekhelp";
    // Each reserved character is encoded exactly once, in paths and queries alike: "&" becomes
    // %26, a space %20, "/" %2F and "%" %25. For example, "6&01" becomes "6%2601".
    EXPECT_EQ(Address::postDetail("6&01", "a b").url, sq + "/1001?id=6%2601&accessToken=a%20b");
    EXPECT_EQ(Address::feedFirstPage(Order::Newest, "7&x=1", "t/%").url, sq + "/1001/seekhelp?section_id=7%26x%3D1&accessToken=t%2F%25");
    EXPECT_EQ(Address::feedNextPage(Order::LastReply, "a b", 3, "t/%").url, sq + "/1001?section_id=a%20b&start=3&accessToken=t%2F%25");
    EXPECT_EQ(Address::postComments("6 01", 0).url, sq + "/6%2001/comment?start=0&count=10");
    EXPECT_EQ(Address::postComments("601", 0, "a&b").url, sq + "/601/comment?start=0&count=10&accessToken=a%26b");
    EXPECT_EQ(Address::deletePost("6&01", "tok en/1").url, sq + "/delete/6%2601/tok%20en%2F1");

    // The configured app id is encoded as a path segment ("app 1" becomes "app%201"), and a sort
    // id stored as the JSON double 7.0 is written as "7".
    editSystem([](QJsonObject &root) {
        QJsonObject app = root.value("appInfo").toObject();
        app.insert("id", "app 1");
        app.insert("sortId", 7.0);
        root.insert("appInfo", app);
    });
    EXPECT_EQ(Address::feedFirstPage(Order::LastReply, "", "").url, sq + "/app%201/latest_comment");
    EXPECT_EQ(Address::sectionList().url, sq + "/section/list/7");
}

TEST_F(CommunityAddressTest, TheDeleteAddressNeverShowsItsTokenInTheLog)
{
    const Address::Result result = Address::deletePost("601", "secret token/42");
    ASSERT_TRUE(result.isValid());
    // Both lines come back with the token replaced by "***", the second one even though it holds
    // no URL.
    platform::Log::line("GET Method: " + result.url);
    platform::Log::line("raw secret token/42");
    ASSERT_EQ(m_lines.size(), 2);
    EXPECT_EQ(m_lines.at(0), "GET Method: http://127.0.0.1:8765/seekhelp/delete/601/***");
    EXPECT_EQ(m_lines.at(1), "raw ***");
}

TEST_F(CommunityAddressTest, AMissingValueSendsNothingAndSaysWhich)
{
    struct Case {
        const char *remove; // "api.clientApi", "appInfo.id" or "appInfo.sortId"
        std::function<Address::Result()> build;
    };
    const Case cases[] = {
        { "api.clientApi", [] { return Address::jointCreate(); } },
        { "api.clientApi", [] { return Address::addAttention(); } },
        { "api.clientApi", [] { return Address::feedFirstPage(Order::Newest, "", ""); } },
        { "appInfo.id", [] { return Address::feedFirstPage(Order::LastReply, "", "tok"); } },
        { "appInfo.id", [] { return Address::feedNextPage(Order::Newest, "3", 10, "tok"); } },
        { "appInfo.id", [] { return Address::postDetail("601", ""); } },
        { "appInfo.sortId", [] { return Address::sectionList(); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.remove);
        const QStringList path = QString(c.remove).split('.');
        // Each value is removed, set to null and set to an empty string in turn, and all three
        // count as missing. The result must name the dotted path and log exactly one line;
        // restoreSystem resets the configuration before the next try.
        for (const QJsonValue replacement : { QJsonValue(QJsonValue::Undefined), QJsonValue(QJsonValue::Null), QJsonValue("") }) {
            editSystem([&](QJsonObject &root) {
                QJsonObject section = root.value(path[0]).toObject();
                if (replacement.isUndefined())
                    section.remove(path[1]);
                else
                    section.insert(path[1], replacement);
                root.insert(path[0], section);
            });
            m_lines.clear();
            const Address::Result result = c.build();
            EXPECT_FALSE(result.isValid());
            EXPECT_EQ(result.url, "");
            EXPECT_EQ(result.missing, c.remove);
            EXPECT_EQ(m_lines, QStringList { QString("社区请求未发送：缺少 ") + c.remove });
            restoreSystem();
        }
    }
    m_lines.clear();
    // An empty post id, or an empty token for a delete, is reported by name. postDetail accepts an
    // empty token, but deletePost does not, and each of the three calls logs one line.
    EXPECT_EQ(Address::postDetail("", "tok").missing, "post id");
    EXPECT_EQ(Address::postComments("", 0).missing, "post id");
    EXPECT_EQ(Address::deletePost("601", "").missing, "accessToken");
    EXPECT_EQ(m_lines.size(), 3);
}

} // namespace
} // namespace communitytest
