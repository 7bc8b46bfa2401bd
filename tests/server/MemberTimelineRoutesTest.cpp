/*
 * Drives the sample server's timeline, like and background routes over HTTP. Each test starts a
 * fresh server on a free port with a client bound to it. envelope turns the JSON reply into an
 * object, and data() checks its code is 0 without stopping the test and returns its data member.
 * The tests use the fixture tokens of members 1001 and 1002 to page through a timeline and compare
 * it with the per-kind lists. They also follow relations, like a post and upload a background
 * picture.
 */
#include "SampleServer.h"

#include <QtCore/QBuffer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <httplib.h>

#include <gtest/gtest.h>

#include <memory>

using namespace server;

namespace {

// Fixture tokens that sign requests in as members 1001 and 1002.
const std::string kToken1001 = "tok-1001-6f1c9a7e2b4d";
const std::string kToken1002 = "tok-1002-83d0b5c1e9fa";

class MemberTimelineRoutesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server = std::make_unique<SampleServer>();
        ASSERT_GT(m_server->start(0), 0);
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->port());
        m_client->set_read_timeout(10, 0);
    }

    // A missing reply or non-200 status gives an empty object, whose code then reads as missing.
    static QJsonObject envelope(const httplib::Result &reply)
    {
        if (!reply || reply->status != 200)
            return {};
        return QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).object();
    }

    QJsonObject post(const std::string &path, const httplib::Params &form)
    {
        return envelope(m_client->Post(path, form));
    }

    // EXPECT rather than ASSERT, so a failure is reported and the caller still gets whatever data
    // the reply holds.
    QJsonValue data(const QJsonObject &reply)
    {
        EXPECT_EQ(reply.value("code").toInt(-99), 0) << reply.value("msg").toString().toStdString();
        return reply.value("data");
    }


    std::unique_ptr<SampleServer> m_server;
    std::unique_ptr<httplib::Client> m_client;
};

// An 8x6 green PNG. The background test calls this twice and expects the served bytes to equal a
// second encoding.
std::string png()
{
    QImage image(QSize(8, 6), QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

} // namespace

TEST_F(MemberTimelineRoutesTest, PagesAddUpToTheWholeTimelineWithDaysNewestFirstAndGroupsOfTwo)
{
    // Everything member 1001 did, one kind at a time.
    qsizetype total = 0;
    // The total comes from the per-kind lists, with a count large enough for the test to need all
    // of member 1001's items.
    for (const char *kind : { "seekhelp", "comment", "joint" })
        total += data(post("/seekhelp/timeline/more?count=50", { { "memberId", "1001" }, { "type", kind } })).toArray().size();
    ASSERT_GT(total, 10);

    qsizetype start = 0;
    // This start value sorts after any real date string, so the first day always passes the order
    // check.
    QString lastDay = QStringLiteral("9999-99-99");
    int pages = 0;
    // The 50-page cap stops the loop if a page count never reaches 0.
    for (; pages < 50; ++pages) {
        const std::string path = "/seekhelp/timeline?start=" + std::to_string(start) + "&count=7";
        const QJsonObject page = data(post(path, { { "memberId", "1001" }, { "accessToken", kToken1001 } })).toObject();
        const qint64 count = page.value("count").toInteger(-1);
        ASSERT_GE(count, 0);
        if (count == 0) {
            EXPECT_TRUE(page.value("content").toArray().isEmpty());
            break;
        }
        for (const QJsonValue &dayValue : page.value("content").toArray()) {
            const QJsonObject format = dayValue.toObject().value("formatTime").toObject();
            const QString day = format.value("year").toString() + "-" + format.value("month").toString() + "-"
                + format.value("day").toString();
            // Newest first; a day cut by a page's end starts the next page.
            EXPECT_LE(day, lastDay);
            lastDay = day;
            const QJsonObject groups = dayValue.toObject().value("data").toObject();
            for (const char *kind : { "comment", "joint" }) {
                if (!groups.contains(kind))
                    continue;
                const QJsonObject group = groups.value(kind).toObject();
                // A day shows at most two items of a kind, while more reports that day's full
                // count from the per-kind list.
                EXPECT_LE(group.value("data").toArray().size(), 2);
                const QJsonArray ofDay = data(post("/seekhelp/timeline/more?count=50",
                                                   { { "memberId", "1001" }, { "type", kind }, { "time", day.toStdString() } }))
                                             .toArray();
                EXPECT_EQ(group.value("more").toInteger(), ofDay.size()) << kind << " " << day.toStdString();
            }
        }
        // start moves by the items on the page, so the pages together must account for every item
        // counted above.
        start += count;
    }
    EXPECT_EQ(start, total);
    EXPECT_GT(pages, 1);
}

TEST_F(MemberTimelineRoutesTest, TheHeaderFactsFollowTheFollowRoutesAndTheCaller)
{
    const auto facts = [&](const std::string &token) {
        return data(post("/seekhelp/timeline", { { "memberId", "1002" }, { "accessToken", token } })).toObject();
    };
    QJsonObject before = facts(kToken1001);
    EXPECT_EQ(before.value("friendship").toObject().value("isFollowed").toInt(), 0);
    const qint64 fans = before.value("friendNum").toObject().value("fansNum").toInteger();
    // The fixture gives member 1002 no background, so the field is null.
    EXPECT_TRUE(before.value("background").isNull());

    data(post("/member/addattention", { { "accessToken", kToken1001 }, { "friendId", "1002" } }));
    const QJsonObject after = facts(kToken1001);
    EXPECT_EQ(after.value("friendship").toObject().value("isFollowed").toInt(), 1);
    // A follow adds one to the followed member's fan count.
    EXPECT_EQ(after.value("friendNum").toObject().value("fansNum").toInteger(), fans + 1);
    // 1002 sees 1001 as a fan of theirs on 1001's page.
    const QJsonObject seenBy1002 =
        data(post("/seekhelp/timeline", { { "memberId", "1001" }, { "accessToken", kToken1002 } })).toObject();
    // The follow shows up as isFans from the other side and does not make it mutual.
    EXPECT_EQ(seenBy1002.value("friendship").toObject().value("isFans").toInt(), 1);
    EXPECT_EQ(seenBy1002.value("friendship").toObject().value("isFollowed").toInt(), 0);

    EXPECT_EQ(post("/seekhelp/timeline", { { "memberId", "987654" } }).value("code").toInt(), 2);
    // A non-numeric memberId is answered with 2, the same as an unknown id.
    EXPECT_EQ(post("/seekhelp/timeline", { { "memberId", "1' OR 1" } }).value("code").toInt(), 2);
}

TEST_F(MemberTimelineRoutesTest, ALikeRelatesToThePostsAuthorUntilCleared)
{
    // A post of 1002's.
    const QJsonArray posts = data(post("/seekhelp/timeline/more", { { "memberId", "1002" }, { "type", "seekhelp" } })).toArray();
    ASSERT_FALSE(posts.isEmpty());
    const std::string postId = QString::number(posts.first().toObject().value("id").toInteger()).toStdString();
    // The list is cleared first so that the count after the like is exactly one.
    data(post("/seekhelp/relateme/clear", { { "accessToken", kToken1002 } }));
    EXPECT_TRUE(data(post("/seekhelp/relateme", { { "accessToken", kToken1002 } })).toArray().isEmpty());
    EXPECT_EQ(data(post("/seekhelp/timeline", { { "memberId", "1002" }, { "accessToken", kToken1002 } }))
                  .toObject().value("relatemeNum").toInt(), 0);

    // The like is made as member 1001 on member 1002's post, so it must show up in 1002's list.
    data(post("/seekhelp/joint/create", { { "accessToken", kToken1001 }, { "jointType", "main" }, { "contentId", postId } }));
    const QJsonArray related = data(post("/seekhelp/relateme", { { "accessToken", kToken1002 } })).toArray();
    ASSERT_EQ(related.size(), 1);
    const QJsonObject like = related.first().toObject();
    EXPECT_EQ(like.value("type").toString(), "joint");
    EXPECT_EQ(like.value("memberId").toInteger(), 1001);
    EXPECT_EQ(QString::number(like.value("cid").toInteger()).toStdString(), postId);
    EXPECT_TRUE(like.contains("orgContent"));
    EXPECT_EQ(data(post("/seekhelp/timeline", { { "memberId", "1002" }, { "accessToken", kToken1002 } }))
                  .toObject().value("relatemeNum").toInt(), 1);
    // The liker's own timeline shows the like, with the post's text.
    const QJsonArray likes = data(post("/seekhelp/timeline/more", { { "memberId", "1001" }, { "type", "joint" } })).toArray();
    ASSERT_FALSE(likes.isEmpty());
    EXPECT_EQ(QString::number(likes.first().toObject().value("cid").toInteger()).toStdString(), postId);

    EXPECT_EQ(post("/seekhelp/relateme", {}).value("code").toInt(), 1);
    EXPECT_EQ(post("/seekhelp/relateme/clear", { { "accessToken", "nobody" } }).value("code").toInt(), 1);
    // An unknown timeline kind is answered with 4.
    EXPECT_EQ(post("/seekhelp/timeline/more", { { "memberId", "1001" }, { "type", "x" } }).value("code").toInt(), 4);
}

TEST_F(MemberTimelineRoutesTest, AnUploadedBackgroundIsServedAndShownOnTheTimeline)
{
    const httplib::MultipartFormDataItems items { { "accessToken", kToken1001, "", "" },
                                                  { "background", png(), "image.png", "image/png" } };
    const QJsonObject picture =
        data(envelope(m_client->Post("/seekhelp/Homepage/background", items))).toObject().value("background").toObject();
    ASSERT_FALSE(picture.isEmpty());
    // The picture URL is /seekhelp/ plus dir, the 640x640/ folder, filepath and filename.
    const std::string path = "/seekhelp/" + picture.value("dir").toString().toStdString() + "640x640/"
        + picture.value("filepath").toString().toStdString() + picture.value("filename").toString().toStdString();
    const httplib::Result served = m_client->Get(path);
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    // The served body is byte-for-byte the upload.
    EXPECT_EQ(served->body, png());
    EXPECT_EQ(data(post("/seekhelp/timeline", { { "memberId", "1001" } })).toObject().value("background").toObject(), picture);

    const httplib::MultipartFormDataItems notAPicture { { "accessToken", kToken1001, "", "" },
                                                        { "background", "text", "image.png", "image/png" } };
    // Bytes that are not a picture are refused with 5, and a request with no token with 1.
    EXPECT_EQ(envelope(m_client->Post("/seekhelp/Homepage/background", notAPicture)).value("code").toInt(), 5);
    const httplib::MultipartFormDataItems signedOut { { "background", png(), "image.png", "image/png" } };
    EXPECT_EQ(envelope(m_client->Post("/seekhelp/Homepage/background", signedOut)).value("code").toInt(), 1);
}
