/*
 * Checks that the sample server serves images over HTTP: pictures drawn on request from a name
 * that carries their size, member avatars drawn at an asked size, and plain files copied from the
 * data folder. Each test goes through the fixture, which builds a fresh data folder, starts a
 * server on a free port and points an HTTP client at it. The tests also cover names that must be
 * refused with 404, and check that the per-route switches act on image routes too.
 */
#include "SampleServer.h"
#include "SampleImages.h"

#include "support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>

#include <httplib.h>

#include <gtest/gtest.h>

using namespace server;

namespace {

class SampleImagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The data folder holds one real 3×2 PNG under images/cells, and one JSON file at its
        // root. That JSON file sits outside the images folder, so the escape tests have a real
        // file that must still not be served.
        m_dataDir = testsupport::makeTempDir();
        QDir(m_dataDir).mkpath("images/cells");
        QImage dot(3, 2, QImage::Format_RGB32);
        dot.fill(Qt::red);
        ASSERT_TRUE(dot.save(m_dataDir + "/images/cells/dot.png"));
        QFile secret(m_dataDir + "/secret.json");
        ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
        secret.write("{}");
        secret.close();
        m_server = std::make_unique<SampleServer>(m_dataDir);
        // Port 0 lets the server pick a free port. A result of 0 means the start failed, as the
        // busy-port test in the server tests shows.
        ASSERT_GT(m_server->start(0), 0);
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->port());
    }

    // Returns a null QImage on a failed request, a non-200 status, a different Content-Type or
    // undecodable bytes, so a single isNull check covers all four failures.
    QImage fetch(const std::string &path, const std::string &expectedType)
    {
        const auto reply = m_client->Get(path);
        if (!reply || reply->status != 200 || reply->get_header_value("Content-Type") != expectedType)
            return {};
        return QImage::fromData(QByteArray::fromStdString(reply->body));
    }

    QString m_dataDir;
    std::unique_ptr<SampleServer> m_server;
    std::unique_ptr<httplib::Client> m_client;
};

TEST_F(SampleImagesTest, GeneratedImagesHaveTheNamedSizeAndType)
{
    struct Case {
        const char *path;
        const char *type;
        QSize size;
    };
    // The name format is name-WxH, with an optional -variant number and an extension that picks
    // the type. Both .jpg and .jpeg are expected to give JPEG, and 1x1 is the smallest size
    // accepted.
    const Case cases[] = {
        { "/images/generated/photo-640x360.jpg", "image/jpeg", QSize(640, 360) },
        { "/images/generated/avatar-120x120-2.png", "image/png", QSize(120, 120) },
        { "/images/generated/banner-750x300.jpeg", "image/jpeg", QSize(750, 300) },
        { "/images/generated/icon-1x1.png", "image/png", QSize(1, 1) },
    };
    for (const Case &imageCase : cases) {
        SCOPED_TRACE(imageCase.path);
        const QImage image = fetch(imageCase.path, imageCase.type);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), imageCase.size);
    }
}

// These calls use SampleImages directly, without HTTP. Equal bytes for the same name show that
// drawing is deterministic, and the variant suffix -1 must change the output.
TEST_F(SampleImagesTest, SameNameGivesSameBytesAndVariantsDiffer)
{
    const auto first = SampleImages::image("generated/photo-200x100.png");
    const auto again = SampleImages::image("generated/photo-200x100.png");
    const auto variant = SampleImages::image("generated/photo-200x100-1.png");
    ASSERT_TRUE(first && again && variant);
    EXPECT_EQ(first->bytes, again->bytes);
    EXPECT_NE(first->bytes, variant->bytes);
}

TEST_F(SampleImagesTest, FilesOfTheDataFolderAreServedWithTheirType)
{
    const QImage dot = fetch("/images/cells/dot.png", "image/png");
    ASSERT_FALSE(dot.isNull());
    EXPECT_EQ(dot.size(), QSize(3, 2));
}

TEST_F(SampleImagesTest, MembersAvatarsAreDrawnAtTheAskedSizeOneFacePerMember)
{
    struct Case {
        const char *path;
        QSize size;
    };
    // The addresses the member records give, bare and with the size segment of the image
    // address rule (either side may be missing).
    const Case cases[] = {
        { "/images/avatar/2026/m1001.png", QSize(120, 120) },
        { "/images/avatar/180x180/2026/m1001.png", QSize(180, 180) },
        { "/images/avatar/160x160/2026/m1002.png", QSize(160, 160) },
        { "/images/avatar/80x/2026/m1003.png", QSize(80, 80) },
        { "/images/avatar/x64/m5000001.png", QSize(64, 64) },
    };
    for (const Case &avatarCase : cases) {
        SCOPED_TRACE(avatarCase.path);
        const QImage image = fetch(avatarCase.path, "image/png");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), avatarCase.size);
    }
    // Two fetches of the same member at 90x90 must be equal, while member m1002 must draw a
    // different face.
    EXPECT_EQ(fetch("/images/avatar/90x90/2026/m1001.png", "image/png"), fetch("/images/avatar/90x90/2026/m1001.png", "image/png"));
    EXPECT_NE(fetch("/images/avatar/90x90/2026/m1001.png", "image/png"), fetch("/images/avatar/90x90/2026/m1002.png", "image/png"));
    // Each path must be refused: 5000x5000 is too big, x1001 lacks the m prefix, .jpg is not the
    // PNG these routes answer, and .. tries to climb out of the folder.
    for (const char *path : { "/images/avatar/5000x5000/2026/m1001.png", "/images/avatar/2026/x1001.png",
                              "/images/avatar/2026/m1001.jpg", "/images/avatar/../secret.json" }) {
        SCOPED_TRACE(path);
        const auto reply = m_client->Get(path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 404);
    }
}

TEST_F(SampleImagesTest, UnknownOversizedAndEscapingNamesAre404)
{
    // A zero or oversized dimension, an unknown picture kind, a missing file, and .. in plain or
    // percent-encoded form must all give 404.
    for (const char *path : { "/images/generated/photo-0x10.png", "/images/generated/photo-5000x10.png",
                              "/images/generated/kitten-10x10.png", "/images/nothing.png",
                              "/images/../secret.json", "/images/%2E%2E/secret.json" }) {
        SCOPED_TRACE(path);
        const auto reply = m_client->Get(path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 404);
    }
}

TEST_F(SampleImagesTest, SwitchesApplyToImages)
{
    // The switch key here is a regex route pattern rather than a path, so it covers every image
    // under /images.
    m_server->setFailureStatus("/images/(.+)", 404);
    EXPECT_EQ(m_client->Get("/images/generated/icon-10x10.png")->status, 404);
    m_server->resetSwitches();
    // After the reset the failure no longer applies. The empty-data switch on an image answers 200
    // with no body, because there is no JSON data to empty.
    m_server->setEmptyData("/images/generated/icon-10x10.png");
    const auto empty = m_client->Get("/images/generated/icon-10x10.png");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->status, 200);
    EXPECT_TRUE(empty->body.empty());
}

} // namespace
