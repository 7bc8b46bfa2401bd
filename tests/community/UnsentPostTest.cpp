#include "ComposerTestSupport.h"

#include "community/common/PostText.h"

#include "shell/UnsentPostStore.h"

#include "support/StoreFaults.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>

namespace communitytest {
namespace {

const QChar kPicture(0xFFFC);

// What is kept of a post that did not get through, and what the next composer makes of files
// that are damaged, cut off, of the wrong types or not ours.
class UnsentPostTest : public ComposerScreenTest {
protected:
    void SetUp() override
    {
        ComposerScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        signIn();
        launchSeenApp();
    }

    static QString folder() { return UnsentPostStore::folderFor(kCommunityModule); }

    static void writeFile(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(folder());
        QFile file(folder() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    static QByteArray png(const QSize &size, const QColor &colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // A failed upload of "first" with one picture, kept by the hub.
    void keepAFailedPost()
    {
        m_server->setFailureStatus(QStringLiteral("/seekhelp/create"), 503);
        openComposer();
        type(QStringLiteral("first"));
        m_composer->insertPicture(ui::Image(QImage::fromData(png(QSize(40, 30), Qt::red), "PNG")));
        ASSERT_TRUE(tapSubmit());
        ASSERT_TRUE(waitForUploads());
        advance(PostHelp2ViewController::kCloseDelay + 0.5);
        ASSERT_EQ(navigation()->presentedViewController(), nullptr);
        m_server->resetSwitches();
    }
};

TEST_F(UnsentPostTest, DamagedFilesGiveAnEmptyComposer)
{
    const QByteArray cutOff = QByteArray(R"({"moduleId":"3","content":"半截)");
    const struct {
        const char *what;
        QByteArray post;
    } cases[] = {
        { "not JSON", QByteArray("\x89PNG\r\n\x1a\n\0\0garbage", 16) },
        { "cut off", cutOff },
        { "empty", QByteArray() },
        { "a list", QByteArray(R"(["\n", 1, null])") },
        { "null", QByteArray("null") },
        { "another module's", QByteArray(R"({"moduleId":"8","content":"别人的","pictures":0})") },
        { "too large", QByteArray(5 * 1024 * 1024, ' ') + R"({"moduleId":"3","content":"x"})" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(QStringLiteral("post.json"), c.post);
        ASSERT_NE(openComposer(), nullptr);
        EXPECT_EQ(editor()->text(), QStringLiteral("\n"));
        EXPECT_TRUE(editor()->attachments().isEmpty());
        EXPECT_FALSE(m_composer->tipLabel()->isHidden());
        EXPECT_EQ(m_composer->sectionNameLabel()->text(), QStringLiteral("寻物招领"));
        ASSERT_TRUE(tap(m_composer->topBar().leftButton()));
        advance(0.6);
        ASSERT_EQ(navigation()->presentedViewController(), nullptr);
    }
}

TEST_F(UnsentPostTest, WrongTypesAndMissingOrBrokenPicturesKeepWhatCanBeRead)
{
    // Numbers where texts belong, a picture count beyond what is there and far beyond reason;
    // the first picture is not a picture, the third is missing.
    writeFile(QStringLiteral("post.json"),
              R"({"moduleId":"3","content":"ab<div z3q_mark=\"pic_0\" style=\"display:none\"></div>cd<div z3q_mark=\"pic_1\" style=\"display:none\"></div>ef<div z3q_mark=\"pic_2\" style=\"display:none\"></div>",
                  "sectionId":42,"location":["x"],"latitude":"north","longitude":{},"pictures":1e12})");
    writeFile(QStringLiteral("image0.png"), "not a picture");
    writeFile(QStringLiteral("image1.png"), png(QSize(30, 60), Qt::blue));
    ASSERT_NE(openComposer(), nullptr);
    // The text comes back whole; only the picture that could be read stands in it.
    const QString text = editor()->text();
    EXPECT_EQ(text, QStringLiteral("\nabcd") + kPicture + QStringLiteral("ef"));
    ASSERT_EQ(editor()->attachments().size(), 1);
    EXPECT_EQ(centreColour(editor()->attachments().first().image.image()), QColor(Qt::blue));
    // A section id that is not text is no section: the first one is shown.
    EXPECT_EQ(m_composer->sectionNameLabel()->text(), QStringLiteral("寻物招领"));
    EXPECT_EQ(m_composer->coordinate(), WXExplosiveModel::kNoCoordinate);

    // It posts as it stands.
    ASSERT_TRUE(tapSubmit());
    ASSERT_TRUE(waitForUploads());
    ASSERT_EQ(createRequests().size(), 1);
    EXPECT_EQ(createRequests().first().param(QStringLiteral("content")), QStringLiteral("abcd") + PostText::marker(0) + QStringLiteral("ef"));
    EXPECT_EQ(m_successes, 1);
    EXPECT_FALSE(UnsentPostStore::load(kCommunityModule).has_value());
}

TEST_F(UnsentPostTest, AFailedWriteOfTheKeptPostLeavesNothingHalfWritten)
{
    keepAFailedPost();
    ASSERT_TRUE(UnsentPostStore::load(kCommunityModule).has_value());

    // The member posts it again and this upload fails too, while the disk refuses the files:
    // the failure is still shown and the program goes on.
    m_server->setFailureStatus(QStringLiteral("/seekhelp/create"), 503);
    openComposer();
    EXPECT_EQ(editor()->text(), QStringLiteral("\nfirst") + kPicture);
    type(QStringLiteral(" again"));
    {
        testsupport::WriteFault fault(platform::AtomicFile::Step::Rename, QStringLiteral("UnsentPosts"));
        ASSERT_TRUE(tapSubmit());
        ASSERT_TRUE(waitForUploads());
        EXPECT_GT(fault.hits(), 0);
    }
    EXPECT_EQ(app()->lblUpload()->text(), QStringLiteral("发帖失败"));
    advance(PostHelp2ViewController::kCloseDelay + 0.5);
    m_server->resetSwitches();
    // Submitting handed the kept post to the upload, which could not keep it again: the next
    // composer starts empty rather than from half-written files.
    openComposer();
    EXPECT_EQ(editor()->text(), QStringLiteral("\n"));
    EXPECT_TRUE(testsupport::leftoverFiles(folder()).isEmpty());
}

} // namespace
} // namespace communitytest
