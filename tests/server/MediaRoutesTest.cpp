/*
 * Checks the sample server's /media route with cpp-httplib: the whole-file download, byte ranges,
 * refusal of names outside its fixed list, and the failure switch. SetUp reads sample-4s.mp4 from
 * BV_SAMPLE_MEDIA_DIR as the expected bytes and skips the test when that file is absent; the
 * server is a fixture member started on a free port.
 */
#include "SampleServer.h"

#include <QtCore/QFile>

#include <httplib.h>

#include <gtest/gtest.h>

using namespace server;

namespace {

class MediaRoutesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile file(QStringLiteral(BV_SAMPLE_MEDIA_DIR "/sample-4s.mp4"));
        if (!file.open(QIODevice::ReadOnly))
            GTEST_SKIP() << "the sample media were not made (ffmpeg missing at build time)";
        m_whole = file.readAll().toStdString();
        ASSERT_GT(m_server.start(0), 0);
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server.port());
    }

    SampleServer m_server;
    std::unique_ptr<httplib::Client> m_client;
    std::string m_whole;
};

TEST_F(MediaRoutesTest, WholeFileWithAcceptRanges)
{
    const auto reply = m_client->Get("/media/sample-4s.mp4");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->get_header_value("Content-Type"), "video/mp4");
    EXPECT_EQ(reply->get_header_value("Accept-Ranges"), "bytes");
    EXPECT_EQ(reply->body, m_whole);
    // A small clip: it stays quick to serve and to decode in the tests.
    EXPECT_LT(m_whole.size(), 80u * 1024);
}

TEST_F(MediaRoutesTest, RangeRequestsGetTheirPartUnder206)
{
    struct Case {
        std::string range;
        size_t from;
        size_t length;
    };
    const size_t size = m_whole.size();
    // For a file of 4000 bytes, bytes=-200 means the last 200 bytes, from 3800, and the expected
    // Content-Range reads bytes 3800-3999/4000.
    const Case cases[] = {
        { "bytes=0-99", 0, 100 },
        { "bytes=1000-", 1000, size - 1000 },
        { "bytes=-200", size - 200, 200 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.range);
        const auto reply = m_client->Get("/media/sample-4s.mp4", { { "Range", c.range } });
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 206);
        EXPECT_EQ(reply->body, m_whole.substr(c.from, c.length));
        EXPECT_EQ(reply->get_header_value("Content-Range"),
                  "bytes " + std::to_string(c.from) + "-" + std::to_string(c.from + c.length - 1) + "/"
                      + std::to_string(size));
    }
}

TEST_F(MediaRoutesTest, OnlyTheFixedListIsServed)
{
    // Another clip name, an encoded parent path and a build file name must each get 404.
    for (const char *path : { "/media/sample-1s.mp4", "/media/..%2Fbuild.ninja", "/media/CMakeCache.txt" }) {
        SCOPED_TRACE(path);
        const auto reply = m_client->Get(path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 404);
    }
}

TEST_F(MediaRoutesTest, FailureSwitchesApply)
{
    // The switch is set on the running server, so the next request for the clip gets 503 in place
    // of the file.
    m_server.setFailureStatus(QStringLiteral("/media/sample-4s.mp4"), 503);
    const auto reply = m_client->Get("/media/sample-4s.mp4");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 503);
}

} // namespace
