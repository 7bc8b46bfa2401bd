/*
 * Tests how BVHttp builds endpoint addresses from the package's system.json, using the server
 * fixture that supplies the package folder, the server and the captured log lines. writeSystem
 * swaps in a new configuration, and the tests check base-derived addresses, configured addresses
 * with identification appended, and that the app key is absent from logged lines.
 */
#include "RequestFixture.h"

#include "core/config/Json_Decoder.h"
#include "core/net/BVHttp.h"

namespace requesttest {
namespace {

class EndpointAddressTest : public ServerTest {
protected:
    // Overwrites system.json in the package's ConfigureFiles folder, then clears the configuration
    // cache so the next lookup reads the new file.
    void writeSystem(const QByteArray &json)
    {
        QFile file(m_package + "/ConfigureFiles/system.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
        file.close();
        ConfigurationFiles::clearCache();
    }
};

TEST_F(EndpointAddressTest, BaseAddressesFollowTheConfiguredBase)
{
    const QString base = m_server->baseUrl();
    // Every fixed address is the configured client API base with a path appended.
    EXPECT_EQ(BVHttp::clientApiBase(), base);
    EXPECT_EQ(BVHttp::getHttpVipUrl(), base + "/member/");
    EXPECT_EQ(BVHttp::getHttpListColumnUrl(), base + "/columns");
    EXPECT_EQ(BVHttp::getHttpDetailUrl(), BVHttp::getHttpCommentUrl());
    EXPECT_EQ(BVHttp::getHttpListUrl(),
              base + "/contents?size=15&site_id=" + Json_Decoder::get_systemAppSiteId());
    EXPECT_EQ(BVHttp::getHttpStatisticsAppUrl(), base + "/brimvale/activate");
}

TEST_F(EndpointAddressTest, ConfiguredAddressesGetTheIdentificationFromTheSetting)
{
    writeSystem(R"({"appInfo":{"sortId":12},"api":{"clientApi":"http://b/","weather":{"detailUrl":"http://w/d?x=1"},
                    "seekHelp":{"createHelpUrl":"http://s/c?f=json"},"text":"x"}})");
    const QString key = BVHttp::contentAppKey();
    EXPECT_EQ(key.size(), 32);
    // Identification is appended with '&', because the configured address already has a query.
    EXPECT_EQ(BVHttp::getHttpUrlWithUrlType("weather", "detailUrl"), "http://w/d?x=1&appid=5&appkey=" + key);
    EXPECT_EQ(BVHttp::getHttpUrlWithUrlType("seekHelp", "createHelpUrl"),
              "http://s/c?f=json&appid=5&appkey=" + key + "&sort_id=12");
    // A trailing slash in the base is kept: the request goes out with a double slash.
    EXPECT_EQ(BVHttp::getHttpListColumnUrl(), "http://b//columns");

    // Clears the captured log, so only lines from the two failing lookups are counted.
    m_lines.clear();
    // A non-object entry ("text") and a missing key each give an empty address and exactly one log
    // line.
    EXPECT_EQ(BVHttp::getHttpUrlWithUrlType("text", "detailUrl"), "");
    EXPECT_EQ(BVHttp::getHttpUrlWithUrlType("weather", "missing"), "");
    EXPECT_EQ(m_lines, (QStringList { "从配置文件读取链接异常", "从配置文件读取链接异常" }));
}

TEST_F(EndpointAddressTest, TheAppKeyNeverReachesTheLog)
{
    platform::Log::line("GET Method: " + BVHttp::getHttpUrlWithUrlType("weather", "detailUrl") + " "
                        + BVHttp::contentAppKey());
    ASSERT_FALSE(m_lines.isEmpty());
    // The key is passed to the log verbatim, so the line must come out with the key text no longer
    // present.
    EXPECT_FALSE(m_lines.last().contains(BVHttp::contentAppKey())) << m_lines.last().toStdString();
}

} // namespace
} // namespace requesttest
