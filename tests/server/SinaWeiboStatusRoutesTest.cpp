#include "SampleServer.h"
#include "ServerState.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <httplib.h>

#include <gtest/gtest.h>

#include <memory>

using namespace server;

namespace {

// The test seeds this token into state as a known session, and requests authenticate with it.
const std::string kToken = "2.00statusroutestoken00000000000";

class SinaWeiboStatusRoutesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This server is built with no data folder, since these routes use only the shared state.
        m_server = std::make_unique<SampleServer>();
        ASSERT_GT(m_server->start(0), 0);
        // Requests check their token against the tokens map in the sinaweibo state area, where
        // this token maps to a uid.
        m_server->state().update(QStringLiteral("sinaweibo"), [](QJsonObject &area) {
            area.insert(QStringLiteral("tokens"),
                        QJsonObject { { QString::fromStdString(kToken),
                                        QJsonObject { { QStringLiteral("uid"), QStringLiteral("5500000001") } } } });
        });
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->port());
        m_client->set_read_timeout(10, 0);
    }
    // stop() ends the server explicitly, before the client is destroyed.
    void TearDown() override { m_server->stop(); }

    // Reads the statuses that the routes have stored, so tests can check what was or was not
    // saved.
    QJsonArray statuses() const
    {
        return m_server->state().area(QStringLiteral("sinaweibo")).value(QStringLiteral("statuses")).toArray();
    }

    std::unique_ptr<SampleServer> m_server;
    std::unique_ptr<httplib::Client> m_client;
};

// Tests the status update and picture upload routes, using a token seeded into the shared state. A
// refusal answers HTTP 400 with error_code and error in the body, and stores nothing. An accepted
// post is stored, with its place, and with the picture's size and type when one is sent.
TEST_F(SinaWeiboStatusRoutesTest, RefusalsAnswerInThePlatformsShapeAndKeepNothing)
{
    struct Case {
        const char *name;
        httplib::Params form;
        int errorCode;
    };
    // 141 characters is the length this test expects to be refused as too long.
    const std::string longText(141, 'x');
    // Each case expects its own error_code. A status of spaces only counts as empty, and a bad
    // place is refused whether the latitude is out of range or the longitude is not a number.
    const QList<Case> cases {
        { "no token", { { "status", "hi" } }, 21332 },
        { "unknown token", { { "access_token", "2.00nobody" }, { "status", "hi" } }, 21332 },
        { "empty status", { { "access_token", kToken }, { "status", "  " } }, 20008 },
        { "too long", { { "access_token", kToken }, { "status", longText } }, 20012 },
        { "latitude out of range", { { "access_token", kToken }, { "status", "hi" }, { "lat", "91" }, { "long", "0" } }, 10016 },
        { "longitude not a number", { { "access_token", kToken }, { "status", "hi" }, { "lat", "1" }, { "long", "east" } }, 10016 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = m_client->Post("/sina/open/2/statuses/update.json", c.form);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400);
        const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).object();
        EXPECT_EQ(body.value(QStringLiteral("error_code")).toInt(), c.errorCode);
        EXPECT_FALSE(body.value(QStringLiteral("error")).toString().isEmpty());
    }
    // The upload route needs a picture part, so the same form is refused there and still nothing
    // is stored.
    const auto noPicture = m_client->Post("/sina/open/2/statuses/upload.json",
                                          httplib::Params { { "access_token", kToken }, { "status", "hi" } });
    ASSERT_TRUE(noPicture);
    EXPECT_EQ(noPicture->status, 400);
    EXPECT_TRUE(statuses().isEmpty());
}

TEST_F(SinaWeiboStatusRoutesTest, PostsAreKeptWithTheirPlaceAndPicture)
{
    // With the 200 extra characters, the raw text is far longer than the 141 refused above.
    // Acceptance shows that the link is not counted at its full length.
    const std::string text = "一条状态 http://127.0.0.1/a/very/long/link/that/does/not/count/" + std::string(200, 'l');
    const auto update = m_client->Post("/sina/open/2/statuses/update.json",
                                       httplib::Params { { "access_token", kToken }, { "status", text },
                                                         { "lat", "30.278000" }, { "long", "120.138000" } });
    ASSERT_TRUE(update);
    ASSERT_EQ(update->status, 200);
    const httplib::MultipartFormDataItems parts { { "access_token", kToken, "", "" },
                                                  { "status", "带图", "", "" },
                                                  { "pic", std::string("\x89PNG\r\n\x1a\n....", 12), "pic.png", "image/png" } };
    const auto upload = m_client->Post("/sina/open/2/statuses/upload.json", parts);
    ASSERT_TRUE(upload);
    ASSERT_EQ(upload->status, 200);
    const QJsonObject reply = QJsonDocument::fromJson(QByteArray::fromStdString(upload->body)).object();
    EXPECT_FALSE(reply.contains(QStringLiteral("error")));
    EXPECT_GT(reply.value(QStringLiteral("id")).toInteger(), 0);

    const QJsonArray kept = statuses();
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept.at(0).toObject().value(QStringLiteral("text")).toString(), QString::fromStdString(text));
    // lat is stored as the string that was sent, with all its digits, not as a number.
    EXPECT_EQ(kept.at(0).toObject().value(QStringLiteral("lat")).toString(), QStringLiteral("30.278000"));
    // Only the upload adds pic_size and pic_type, taken from the part's length and content type.
    EXPECT_FALSE(kept.at(0).toObject().contains(QStringLiteral("pic_size")));
    EXPECT_EQ(kept.at(1).toObject().value(QStringLiteral("pic_size")).toInt(), 12);
    EXPECT_EQ(kept.at(1).toObject().value(QStringLiteral("pic_type")).toString(), QStringLiteral("image/png"));
}

} // namespace
