/*
 * Drives the sample server's post-creation route over real HTTP. Each test starts a fresh
 * SampleServer on a free port, builds a multipart form carrying a fixture member's token, posts it
 * and reads the JSON envelope. A created post is then looked for at the head of the community
 * feeds in both orders and in its section filter. Its pictures are fetched back at their stored
 * path, with and without size segments. Refused forms are checked for their error code and
 * message, and for leaving the feed unchanged.
 */
#include "SampleServer.h"
#include "ServerState.h"

#include <QtCore/QBuffer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QImage>

#include <httplib.h>

#include <gtest/gtest.h>

#include <memory>

using namespace server;

namespace {

// The accessToken of member 1001 in the server's fixtures; posts created with it must come back
// with memberId 1001.
const std::string kToken1001 = "tok-1001-6f1c9a7e2b4d";

// Encodes a solid-colour image of the given size as PNG bytes in a std::string. The bytes can then
// be sent as a multipart part and compared byte for byte with what the server later serves.
std::string png(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Ids may arrive as JSON strings or numbers; both read as a 64-bit integer, and a string that is
// not a number reads as 0.
qint64 idOf(const QJsonValue &value)
{
    return value.isString() ? value.toString().toLongLong() : value.toInteger();
}

class CommunityCreateRoutesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server = std::make_unique<SampleServer>();
        ASSERT_GT(m_server->start(0), 0);
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->port());
        m_client->set_read_timeout(10, 0);
    }

    // A transport failure or a non-200 status gives an empty object, so callers' code reads fall
    // back to their defaults.
    static QJsonObject envelope(const httplib::Result &reply)
    {
        if (!reply || reply->status != 200)
            return {};
        return QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).object();
    }

    QJsonObject create(const httplib::MultipartFormDataItems &items)
    {
        return envelope(m_client->Post("/seekhelp/create", items));
    }

    // Builds the text parts every create form shares, with section '2' unless another is given. An
    // empty section is still sent as a part. The accessToken part is left out when token is empty,
    // which is how the no-token refusal is built.
    static httplib::MultipartFormDataItems fields(const std::string &token, const std::string &content,
                                                  const std::string &section = "2")
    {
        httplib::MultipartFormDataItems items {
            { "sortId", "7", "", "" }, { "sectionId", section, "", "" },
            { "location", "浙江省，杭州市，文三路", "", "" }, { "content", content, "", "" },
        };
        if (!token.empty())
            items.push_back({ "accessToken", token, "", "" });
        return items;
    }

    // Reads data.content of a feed reply. A failed request yields an empty list, on which value(0)
    // returns 0.
    QList<qint64> firstPageIds(const std::string &path)
    {
        QList<qint64> ids;
        const QJsonArray posts = envelope(m_client->Get(path)).value("data").toObject().value("content").toArray();
        for (const QJsonValue &post : posts)
            ids << idOf(post.toObject().value("id"));
        return ids;
    }

    std::unique_ptr<SampleServer> m_server;
    std::unique_ptr<httplib::Client> m_client;
};

TEST_F(CommunityCreateRoutesTest, ANewPostLeadsBothOrdersAndItsSectionWithItsPicturesServedAtAnySize)
{
    const std::string first = png(QSize(30, 20), Qt::red);
    const std::string second = png(QSize(10, 40), Qt::blue);
    // The content embeds a hidden z3q_mark div naming pic_0, the first picture.
    httplib::MultipartFormDataItems items = fields(kToken1001, "看图<div z3q_mark=\"pic_0\" style=\"display:none\"></div>");
    // The parts may come in any order; their index puts them in place.
    items.push_back({ "photos[1]", second, "image1.png", "image/png" });
    items.push_back({ "photos[0]", first, "image0.png", "image/png" });
    // The coordinates are sent as text and must come back as the same numbers.
    items.push_back({ "GPS_longitude", "120.138", "", "" });
    items.push_back({ "GPS_latitude", "30.278", "", "" });
    const QJsonObject reply = create(items);
    // On a refusal the server's msg is printed with the failed assertion.
    ASSERT_EQ(reply.value("code").toInt(-1), 0) << reply.value("msg").toString().toStdString();
    const QJsonObject post = reply.value("data").toObject();
    const qint64 id = idOf(post.value("id"));
    EXPECT_EQ(idOf(post.value("memberId")), 1001);
    EXPECT_EQ(idOf(post.value("sectionId")), 2);
    EXPECT_EQ(post.value("sectionName").toString(), QStringLiteral("邻里互助"));
    EXPECT_EQ(post.value("location").toString(), QStringLiteral("浙江省，杭州市，文三路"));
    EXPECT_DOUBLE_EQ(post.value("GPS_longitude").toDouble(), 120.138);
    EXPECT_DOUBLE_EQ(post.value("GPS_latitude").toDouble(), 30.278);

    const QJsonArray pictures = post.value("contentImage").toArray();
    ASSERT_EQ(pictures.size(), 2);
    // Sizes come back as strings. photos[0] is 30 by 20 and photos[1] is 10 wide, although
    // photos[1] was sent first, so the index sets the order.
    EXPECT_EQ(pictures[0].toObject().value("width").toString(), "30");
    EXPECT_EQ(pictures[0].toObject().value("height").toString(), "20");
    EXPECT_EQ(pictures[1].toObject().value("width").toString(), "10");
    // host is the server's base URL plus '/seekhelp/'; dir, filepath and filename follow it to
    // form the served path.
    EXPECT_EQ(pictures[1].toObject().value("host").toString(), m_server->baseUrl() + "/seekhelp/");
    const QString path = "/seekhelp/" + pictures[1].toObject().value("dir").toString()
        + pictures[1].toObject().value("filepath").toString() + pictures[1].toObject().value("filename").toString();
    // The stored path is fetched as it is, and with '200x200/' or 'x100/' inserted after
    // 'picture/'. Each variant must return the uploaded PNG bytes unchanged.
    for (const QString &segment : { QString(), QStringLiteral("200x200/"), QStringLiteral("x100/") }) {
        const QString sized = QString(path).replace(QStringLiteral("picture/"), QStringLiteral("picture/") + segment);
        const httplib::Result served = m_client->Get(sized.toStdString());
        ASSERT_TRUE(served) << sized.toStdString();
        EXPECT_EQ(served->status, 200) << sized.toStdString();
        EXPECT_EQ(served->body, second);
    }
    // Only two pictures were stored, so a third file name under the new post's id is not found.
    EXPECT_EQ(m_client->Get(QStringLiteral("/seekhelp/picture/%1/2.png").arg(id).toStdString())->status, 404);

    // The new post must lead the last-reply order, the newest order and its own section 2, and
    // must be absent from section 1.
    EXPECT_EQ(firstPageIds("/seekhelp/1001/latest_comment").value(0), id);
    EXPECT_EQ(firstPageIds("/seekhelp/1001/seekhelp").value(0), id);
    EXPECT_EQ(firstPageIds("/seekhelp/1001/seekhelp?section_id=2").value(0), id);
    EXPECT_FALSE(firstPageIds("/seekhelp/1001/seekhelp?section_id=1").contains(id));
}

TEST_F(CommunityCreateRoutesTest, WithoutPicturesOrSectionAPostHasNeither)
{
    // An empty section string and no photo or GPS parts.
    const QJsonObject reply = create(fields(kToken1001, "只有文字", ""));
    ASSERT_EQ(reply.value("code").toInt(-1), 0);
    const QJsonObject post = reply.value("data").toObject();
    EXPECT_TRUE(post.value("contentImage").toArray().isEmpty());
    // An empty section reads back as sectionId 0. With no GPS parts, the post carries no
    // GPS_longitude key at all.
    EXPECT_EQ(idOf(post.value("sectionId")), 0);
    EXPECT_FALSE(post.contains("GPS_longitude"));
    EXPECT_EQ(firstPageIds("/seekhelp/1001/latest_comment").value(0), idOf(post.value("id")));
}

TEST_F(CommunityCreateRoutesTest, RefusalsStoreNothing)
{
    // Each refusal pairs a form with the code the server must answer: 1 for a missing or unknown
    // token, 2 for blank content, 4 for an unknown section and 5 for a picture part that does not
    // decode.
    struct Case {
        const char *name;
        httplib::MultipartFormDataItems items;
        int code;
    };
    httplib::MultipartFormDataItems badPicture = fields(kToken1001, "坏图");
    // The part claims image/png, but its bytes are plain text.
    badPicture.push_back({ "photos[0]", "not a picture", "image0.png", "image/png" });
    const QList<Case> cases {
        { "no token", fields("", "内容"), 1 },
        { "unknown token", fields("tok-nobody", "内容"), 1 },
        { "blank content", fields(kToken1001, "  \n "), 2 },
        { "unknown section", fields(kToken1001, "内容", "99"), 4 },
        { "picture that is none", badPicture, 5 },
    };
    // The first page is taken before the refusals and compared after them, so a refused form that
    // still stored a post would show at its head.
    const QList<qint64> before = firstPageIds("/seekhelp/1001/seekhelp");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject reply = create(c.items);
        // toInt(0) reads a missing code as 0. A failed or empty reply therefore mismatches every
        // expected non-zero code.
        EXPECT_EQ(reply.value("code").toInt(0), c.code);
        EXPECT_FALSE(reply.value("msg").toString().isEmpty());
    }
    EXPECT_EQ(firstPageIds("/seekhelp/1001/seekhelp"), before);
}

} // namespace
