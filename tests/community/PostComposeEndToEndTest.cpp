/*
 * Drives the whole compose path against m_server. A post with text, two album pictures and a place
 * is written, submitted, and read back over HTTP from the feed and thumbnail endpoints. The
 * fixture puts two pictures in an album, feeds the location manager a one-fix NMEA log, signs in
 * and opens an HTTP client on the server's port. Both tests share writePost; the second makes the
 * create call fail so the unsent post can be checked in the next composer.
 */
#include "ComposerTestSupport.h"

#include "community/common/PostText.h"

#include "shell/UnsentPostStore.h"

#include "platform/location/LocationManager.h"

#include "support/NmeaLog.h"

#include <httplib.h>

namespace communitytest {
namespace {

// U+FFFC, the Unicode object replacement character, stands for each picture in the editor's text.
const QChar kPicture(0xFFFC);

class PostComposeEndToEndTest : public ComposerScreenTest {
protected:
    void SetUp() override
    {
        ComposerScreenTest::SetUp();
        // A fatal failure in the base SetUp leaves no app to build on.
        if (HasFatalFailure())
            return;
        // 3000 by 2000 comes back as 1000 by 667, while 600 by 900 is sent unchanged; the first
        // test checks both widths.
        writeLibraryPicture(QStringLiteral("旅行"), QStringLiteral("A.png"), QSize(3000, 2000), QColor(0xD0, 0x30, 0x30));
        writeLibraryPicture(QStringLiteral("旅行"), QStringLiteral("B.png"), QSize(600, 900), QColor(0x30, 0x30, 0xD0));
        platform::LocationManager::useNmeaLog(testsupport::writeNmeaLog({ { 30.278, 120.138 } }));
        signIn();
        launchSeenApp();
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->port());
        // Ten seconds per read, so a stalled server fails the request instead of hanging the test.
        m_client->set_read_timeout(10, 0);
    }

    // Text, the two album pictures and the place, as a member writes them.
    void writePost()
    {
        openComposer();
        ASSERT_NE(m_composer, nullptr);
        type(QStringLiteral("文三路的早市"));
        ASSERT_TRUE(tap(m_composer->pictureButton()));
        advance(0.6);
        // Button 1 of the picker list is the album choice.
        ASSERT_TRUE(tap(m_composer->pickerView()->buttonAt(1)));
        advance(0.6);
        ASSERT_TRUE(openAlbum(0));
        ASSERT_TRUE(tapTile(0));
        ASSERT_TRUE(tapTile(1));
        drainPicks();
        ASSERT_TRUE(tapText(QStringLiteral("完成")));
        advance(0.6);
        type(QStringLiteral("很热闹"));
        ASSERT_TRUE(tap(m_composer->locationButton()));
        // (-200, -200) is the composer's coordinate when no place is held, so this waits for the
        // NMEA fix to arrive.
        ASSERT_TRUE(waitFor([this] { return m_composer->coordinate() != QPointF(-200, -200); }));
    }

    QJsonObject firstOfFeed()
    {
        const httplib::Result reply = m_client->Get("/seekhelp/1001/latest_comment");
        // On a failed or non-200 reply the empty object makes the checks below fail on missing
        // fields.
        if (!reply || reply->status != 200)
            return {};
        const QJsonObject envelope = QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).object();
        // The feed's newest post is the first entry of data.content.
        return envelope.value("data").toObject().value("content").toArray().first().toObject();
    }

    std::unique_ptr<httplib::Client> m_client;
};

TEST_F(PostComposeEndToEndTest, APostWithPicturesAndAPlaceLeadsTheFeedWithItsThumbnails)
{
    writePost();
    ASSERT_TRUE(tapSubmit());
    ASSERT_TRUE(waitFor([this] { return m_successes == 1; }));
    EXPECT_EQ(app()->lblUpload()->text(), QStringLiteral("发帖成功"));

    const QJsonObject post = firstOfFeed();
    EXPECT_EQ(post.value("content").toString(),
              QStringLiteral("文三路的早市") + PostText::marker(0) + PostText::marker(1) + QStringLiteral("很热闹"));
    EXPECT_EQ(post.value("location").toString(), QStringLiteral("浙江省，杭州市，文三路"));
    EXPECT_EQ(post.value("memberId").toInteger(), 1001);
    EXPECT_EQ(post.value("sectionName").toString(), QStringLiteral("寻物招领"));
    const QJsonArray pictures = post.value("contentImage").toArray();
    ASSERT_EQ(pictures.size(), 2);
    // Scaling 3000 × 2000 to a width of 1000 gives a height of 2000 × 1000 / 3000 ≈ 666.67, sent
    // as 667. Sizes come back as strings.
    EXPECT_EQ(pictures[0].toObject().value("width").toString(), "1000");
    EXPECT_EQ(pictures[0].toObject().value("height").toString(), "667");
    EXPECT_EQ(pictures[1].toObject().value("width").toString(), "600");
    // The thumbnails the cells ask for, at their size segment.
    const QList<QColor> colours { QColor(0xD0, 0x30, 0x30), QColor(0x30, 0x30, 0xD0) };
    for (int i = 0; i < 2; ++i) {
        const QJsonObject picture = pictures[i].toObject();
        // The 180x180 size segment goes between the directory and the file path.
        const QString address = picture.value("host").toString() + picture.value("dir").toString() + QStringLiteral("180x180/")
            + picture.value("filepath").toString() + picture.value("filename").toString();
        // Only the path is kept, so the request goes to the local server whatever host the post
        // names.
        const QString path = QUrl(address).path();
        const httplib::Result thumbnail = m_client->Get(path.toStdString());
        ASSERT_TRUE(thumbnail) << path.toStdString();
        ASSERT_EQ(thumbnail->status, 200) << path.toStdString();
        EXPECT_EQ(centreColour(QImage::fromData(QByteArray::fromStdString(thumbnail->body), "PNG")), colours[i]);
    }
    // A post that got through leaves nothing in the unsent store.
    EXPECT_FALSE(UnsentPostStore::load(kCommunityModule).has_value());
}

TEST_F(PostComposeEndToEndTest, APostThatDidNotGetThroughComesBackInTheNextComposer)
{
    m_server->setFailureStatus(QStringLiteral("/seekhelp/create"), 503);
    writePost();
    // The section panel: the fifth section.
    ASSERT_TRUE(tap(m_composer->showMoreActionButton()));
    // The fifth section button, which the restored composer must show again.
    ASSERT_TRUE(tap(m_composer->keyBoardMoreActionView()->viewWithTag(PostHelp2ViewController::kSectionButtonTagBase + 4)));
    advance(0.5);
    ASSERT_TRUE(tapSubmit());
    ASSERT_TRUE(waitForUploads());
    EXPECT_EQ(app()->lblUpload()->text(), QStringLiteral("发帖失败"));
    EXPECT_EQ(m_successes, 0);
    // After the close delay the failed composer has been dismissed too.
    advance(PostHelp2ViewController::kCloseDelay + 0.5);
    ASSERT_EQ(navigation()->presentedViewController(), nullptr);

    // The next composer of the module shows it again: text, pictures, section.
    m_server->resetSwitches();
    openComposer();
    // The restored text keeps the leading line break and has one U+FFFC where each picture was.
    EXPECT_EQ(editor()->text(), QString("\n文三路的早市") + kPicture + kPicture + "很热闹");
    const QList<ui::TextAttachment> pictures = editor()->attachments();
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[0].image.image().size(), QSize(1000, 667));
    EXPECT_EQ(centreColour(pictures[1].image.image()), QColor(0x30, 0x30, 0xD0));
    EXPECT_EQ(m_composer->sectionNameLabel()->text(), QStringLiteral("宠物天地"));
    // The tip stays hidden because the restored text is not empty.
    EXPECT_TRUE(m_composer->tipLabel()->isHidden());

    // Closing without posting discards it.
    ASSERT_TRUE(tap(m_composer->topBar().leftButton()));
    advance(0.6);
    openComposer();
    // Leaving without posting cleared the stored post, so this composer starts empty with the
    // default section.
    EXPECT_EQ(editor()->text(), QStringLiteral("\n"));
    EXPECT_EQ(m_composer->sectionNameLabel()->text(), QStringLiteral("寻物招领"));
}

} // namespace
} // namespace communitytest
