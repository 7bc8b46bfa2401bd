// The background choice against the sample server's background list and pictures: the grid,
// the listing filter, choosing a cached image, downloading one, and a failed download.

#include "SettingsScreenTest.h"

#include "settings/SetBgImageViewController.h"

#include "core/image/KWImageCache.h"
#include "core/store/DataManage.h"

#include "platform/controls/Button.h"
#include "platform/storage/UserDefaults.h"

#include <QtCore/QJsonArray>

namespace {

using settingstest::SettingsScreenTest;

const QString kListPath = QStringLiteral("/homebgimages");

class BackgroundChoiceTest : public SettingsScreenTest {
protected:
    // Pushes the screen and waits until the list request has reached the server. drain and a short
    // advance then let the reply be applied before the screen is returned. The waitFor result is
    // not checked here.
    SetBgImageViewController *openChoice()
    {
        auto *screen = push<SetBgImageViewController>(new SetBgImageViewController);
        waitFor([&] { return sent(kListPath) >= 1; });
        drain();
        advance(0.1);
        return screen;
    }

    // Builds a list entry shaped like the server's. With the default id, the id key is left out.
    // For example, image(3) gives host url("/bgimages/"), dir "bg/", filepath "2026/" and filename
    // "scene-3.jpg".
    QJsonObject image(int number, const QJsonValue &id = QJsonValue(QJsonValue::Undefined), const QString &dir = "bg/") const
    {
        QJsonObject entry { { "host", url("/bgimages/") }, { "dir", dir }, { "filepath", "2026/" },
                            { "filename", QStringLiteral("scene-%1.jpg").arg(number) } };
        if (!id.isUndefined())
            entry.insert("id", id);
        return entry;
    }
    // Entries 1 to count, each with an id equal to its number. A count of 0 gives an empty array.
    QJsonArray images(int count) const
    {
        QJsonArray list;
        for (int i = 1; i <= count; ++i)
            list.append(image(i, i));
        return list;
    }
    // The stored choice: a full image address, or the default marker.
    QString choice() const { return platform::UserDefaults::standard().stringForKey(SetBgImageViewController::kChoiceKey); }
};

TEST_F(BackgroundChoiceTest, TheSampleListLeavesOutTheConfiguredDefault)
{
    SetBgImageViewController *screen = openChoice();
    QStringList names;
    for (const imageModele &entry : screen->imageDataArray())
        names << entry.fileName;
    // "scene-0" carries the configured home background's id; scene-5 has no id at all.
    EXPECT_EQ(names.join(u','), QStringLiteral("scene-1.jpg,scene-2.jpg,scene-3.jpg,scene-4.jpg,scene-5.jpg,scene-6.jpg"));
    // Six images make three rows. The expected row counts in these tests all fit ceil((count + 1)
    // / 3): 6 gives 3, 8 gives 3, and 9 gives 4.
    EXPECT_EQ(screen->imageTableView()->numberOfRows(0), 3);
    EXPECT_NE(findText(QStringLiteral("应用背景管理")), nullptr);
    // Without a dir: "!square" and "!default568x2".
    const imageModele plain = screen->imageDataArray().last();
    EXPECT_TRUE(plain.thumbnailUrl().endsWith(QStringLiteral("scene-6.jpg!square")));
    // Without a dir, the suffixes "!square" and "!default568x2" are used instead of size folders.
    EXPECT_TRUE(plain.fullUrl(375, 667).endsWith(QStringLiteral("scene-6.jpg!default568x2")));
    // A 320 by 568 screen asks for the 640x1136 folder, twice the point size.
    EXPECT_TRUE(screen->imageDataArray().first().fullUrl(320, 568).contains(QStringLiteral("/640x1136/")));
    EXPECT_TRUE(screen->imageDataArray().first().thumbnailUrl().contains(QStringLiteral("bg/170x170/2026/")));
    // Waits for more than six requests in all, so the requests that follow the list have also been
    // served.
    ASSERT_TRUE(waitFor([&] { return m_server->requests().size() > 6; }));
}

TEST_F(BackgroundChoiceTest, EightImagesFillThreeRowsAndNineFour)
{
    for (const auto &[count, rows] : QList<std::pair<int, int>> { { 0, 1 }, { 8, 3 }, { 9, 4 } }) {
        answer(QStringLiteral("GET"), kListPath, server::ServerReply::envelope(0, QString(), images(count)));
        SetBgImageViewController *screen = openChoice();
        EXPECT_EQ(screen->imageDataArray().size(), count);
        EXPECT_EQ(screen->imageTableView()->numberOfRows(0), rows) << count;
        // Each case pops its screen and advances before the next answer is set up.
        navigation()->popViewController(false);
        advance(1);
    }
}

TEST_F(BackgroundChoiceTest, AStoredImageIsListedOnceAtItsStoredPlace)
{
    DataManage::shareDataManage().createPeltoBgImageTableName(SetBgImageViewController::kTable);
    QJsonObject stored = image(3);
    // Stored without an id, so it can match the server's scene-3 only by its other fields.
    stored.remove("id");
    DataManage::shareDataManage().insertPeltoBgImageData(SetBgImageViewController::kTable, stored);
    answer(QStringLiteral("GET"), kListPath, server::ServerReply::envelope(0, QString(), images(4)));
    SetBgImageViewController *screen = openChoice();
    QStringList names;
    for (const imageModele &entry : screen->imageDataArray())
        names << entry.fileName;
    // The stored image comes first and is not listed a second time among the server's images.
    EXPECT_EQ(names.join(u','), QStringLiteral("scene-3.jpg,scene-1.jpg,scene-2.jpg,scene-4.jpg"));
}

TEST_F(BackgroundChoiceTest, ACachedFullImageIsChosenWithoutARequest)
{
    answer(QStringLiteral("GET"), kListPath, server::ServerReply::envelope(0, QString(), images(2)));
    SetBgImageViewController *screen = openChoice();
    const QString full = screen->fullUrl(screen->imageDataArray().at(1));
    // Puts data in the cache under the full address, so choosing this tile needs no download.
    ASSERT_TRUE(SetBgImageViewController::imageCache().saveDataWithLink(full, QByteArray("picture")));
    // Lets the other requests started by the open screen finish, so the count taken below stays
    // stable.
    waitFor([&] { return m_server->requests().size() >= 3; });
    drain();
    const qsizetype before = m_server->requests().size();
    ASSERT_TRUE(tap(screen->tileFor(1)));
    EXPECT_EQ(choice(), full);
    EXPECT_TRUE(hudsShown().isEmpty());
    drain();
    // No request was sent for the cached image.
    EXPECT_EQ(m_server->requests().size(), before);
    EXPECT_TRUE(screen->bgSelectImageTag()->isDescendantOfView(screen->tileFor(1)));

    ASSERT_TRUE(tap(screen->defaultBgButton()));
    // The default button stores the marker and moves the selection tag onto itself.
    EXPECT_EQ(choice(), SetBgImageViewController::kDefaultMarker);
    EXPECT_TRUE(screen->bgSelectImageTag()->isDescendantOfView(screen->defaultBgButton()));
}

TEST_F(BackgroundChoiceTest, ADownloadEndsInSuccessAndOneRecord)
{
    answer(QStringLiteral("GET"), kListPath, server::ServerReply::envelope(0, QString(), images(2)));
    SetBgImageViewController *screen = openChoice();
    ASSERT_NE(findText(QStringLiteral("下载")), nullptr);
    ASSERT_TRUE(tap(screen->tileFor(0)));
    EXPECT_EQ(hudText(), QStringLiteral("正在下载..."));
    const QString full = screen->fullUrl(screen->imageDataArray().at(0));
    // The choice is stored while the downloading notice is still up.
    ASSERT_TRUE(waitFor([&] { return choice() == full; }));
    EXPECT_EQ(hudText(), QStringLiteral("正在下载..."));
    // About a second later the notice turns into the success message, which is gone after two more
    // seconds.
    advance(1.05);
    EXPECT_EQ(hudText(), QStringLiteral("下载成功"));
    advance(2);
    EXPECT_TRUE(hudsShown().isEmpty());
    // Exactly one local record, holding the chosen image's plain address.
    EXPECT_EQ(SetBgImageViewController::allLocalBgImageUrl(), QStringList { screen->imageDataArray().at(0).plainUrl() });
    EXPECT_TRUE(screen->bgSelectImageTag()->isDescendantOfView(screen->tileFor(0)));
}

TEST_F(BackgroundChoiceTest, AFailedDownloadKeepsTheChoice)
{
    // Starts from the default choice so the test can show that a failed download leaves it
    // unchanged.
    platform::UserDefaults::standard().setString(SetBgImageViewController::kChoiceKey, SetBgImageViewController::kDefaultMarker);
    QJsonObject gone = image(2, 2);
    // The list names a file that the server's picture route does not have under that name.
    gone.insert("filename", "gone.jpg");
    QJsonArray list { image(1, 1), gone };
    answer(QStringLiteral("GET"), kListPath, server::ServerReply::envelope(0, QString(), list));
    SetBgImageViewController *screen = openChoice();
    ASSERT_TRUE(tap(screen->tileFor(1)));
    EXPECT_EQ(hudText(), QStringLiteral("正在下载..."));
    ASSERT_TRUE(waitFor([&] { return hudText() == QStringLiteral("下载失败"); }));
    EXPECT_EQ(choice(), SetBgImageViewController::kDefaultMarker);
    advance(1.5);
    EXPECT_TRUE(hudsShown().isEmpty());
    EXPECT_TRUE(SetBgImageViewController::allLocalBgImageUrl().isEmpty());
}

TEST_F(BackgroundChoiceTest, RefusedAndFailedListsShowTheStoredImages)
{
    // Each reply is paired with its expected notice: a refusal code with its message, an error
    // field, an empty data object, and an HTTP 503.
    const QList<std::pair<server::ServerReply, QString>> cases {
        { server::ServerReply::envelope(2, QStringLiteral("应用不存在"), QJsonValue()), QStringLiteral("应用不存在") },
        { server::ServerReply::envelope(0, QString(), QJsonObject { { "error", "维护中" } }), QStringLiteral("维护中") },
        { server::ServerReply::envelope(0, QString(), QJsonObject()), QStringLiteral("网络出现错误，请稍后") },
        { server::ServerReply::httpError(503), QStringLiteral("网络连接错误|请检查网络链接后重试") },
    };
    for (const auto &[reply, notice] : cases) {
        answer(QStringLiteral("GET"), kListPath, reply);
        SetBgImageViewController *screen = openChoice();
        ASSERT_TRUE(waitFor([&] { return hudText() == notice; })) << notice.toStdString() << " / " << hudText().toStdString();
        EXPECT_TRUE(screen->imageDataArray().isEmpty());
        // With no images and no stored ones, the grid keeps the single row.
        EXPECT_EQ(screen->imageTableView()->numberOfRows(0), 1);
        navigation()->popViewController(false);
        advance(3);
    }
}

} // namespace
