// The launch's one prefetch list: what a launch shows before its splash goes (package images and
// pictures of the shared cache) is listed, the next launch decodes the list on workers, and the
// main thread takes what is ready without ever waiting for a worker.
#include "ConfigFixture.h"

#include "core/config/UIImageExtend.h"
#include "core/image/KWImageCache.h"
#include "core/image/KWImageDownloader.h"
#include "core/image/LaunchPrefetch.h"
#include "platform/runtime/LaunchList.h"
#include "platform/storage/Paths.h"
#include "platform/runtime/Scheduler.h"
#include "platform/runtime/ThreadHandoff.h"
#include "SampleServer.h"
#include "support/Drain.h"
#include "support/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

struct Answer {
    QImage image;
    bool fromCache { false };
};

class LaunchPrefetchTest : public configtest::TempPackageTest {
protected:
    void SetUp() override
    {
        TempPackageTest::SetUp();
        platform::Scheduler::instance().reset();
        platform::Paths::setHome(testsupport::makeTempDir());
        setScreenHeight(667);
        m_list = platform::Paths::caches() + QStringLiteral("/LaunchList.txt");
        ASSERT_NE(m_server.start(0), 0);
    }

    void TearDown() override
    {
        testsupport::drain();
        m_server.stop();
        platform::Scheduler::instance().reset();
        TempPackageTest::TearDown();
    }

    // A picture kept in the shared image cache under a link nothing answers.
    static QString cachePicture(const QString &name, QSize pixels, QColor colour)
    {
        QImage image(pixels, QImage::Format_ARGB32);
        image.fill(colour);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        const QString link = QStringLiteral("http://127.0.0.1:1/pictures/") + name;
        EXPECT_TRUE(KWImageCache::saveFileWithLink(link, png));
        return link;
    }

    // The downloader's answer when it comes at once (a null image otherwise).
    Answer askNow(const QString &link)
    {
        Answer answer;
        m_downloader.downloadImage(link, [&answer](const QImage &image, HttpError *, bool fromCache) {
            answer = { image, fromCache };
        });
        return answer;
    }

    void writeList(const QStringList &lines)
    {
        QFile file(m_list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines.join(u'\n').toUtf8() + '\n');
    }

    server::SampleServer m_server;
    KWImageDownloader m_downloader;
    QString m_list;
};

TEST_F(LaunchPrefetchTest, WhatTheLaunchShowsIsListedOnceInOrderUntilTheSplashGoes)
{
    writeImage(QStringLiteral("logo@2x.png"), QSize(20, 20), Qt::green);
    writeImage(QStringLiteral("tab@2x.png"), QSize(10, 10), Qt::red);
    writeImage(QStringLiteral("later@2x.png"), QSize(10, 10), Qt::blue);
    const QString cached = cachePicture(QStringLiteral("photo.png"), QSize(30, 20), Qt::blue);
    const QString withToken = cachePicture(QStringLiteral("avatar.png?accessToken=tokSECRET9"), QSize(8, 8), Qt::red);
    const QString downloaded = m_server.url(QStringLiteral("/images/generated/photo-90x60.jpg"));
    const QString missing = m_server.url(QStringLiteral("/images/no-such-picture.jpg"));
    {
        LaunchPrefetch launch(m_list);
        ASSERT_EQ(LaunchPrefetch::current(), &launch);
        UIImageExtend::imageFromContentWithFileName(QStringLiteral("logo"));
        EXPECT_TRUE(askNow(cached).fromCache);
        UIImageExtend::imageFromContentWithFileName(QStringLiteral("tab"));
        UIImageExtend::imageFromContentWithFileName(QStringLiteral("logo"));
        UIImageExtend::imageFromContentWithFileName(QStringLiteral("missing"));
        EXPECT_TRUE(askNow(withToken).fromCache);
        int answered = 0;
        for (const QString &link : { downloaded, missing })
            m_downloader.downloadImage(link, [&answered](const QImage &, HttpError *, bool) { ++answered; });
        ASSERT_TRUE(testsupport::waitFor([&] { return answered == 2; }));
        launch.finish();
        UIImageExtend::imageFromContentWithFileName(QStringLiteral("later"));
    }
    EXPECT_EQ(LaunchPrefetch::current(), nullptr);
    // A download kept in the cache is listed as one found there; a secret never reaches the file.
    EXPECT_EQ(platform::launchlist::read(m_list, 100),
              (QStringList { QStringLiteral("Images/logo@2x.png"), cached, QStringLiteral("Images/tab@2x.png"), downloaded }));
}

TEST_F(LaunchPrefetchTest, TheNextLaunchDecodesTheListAheadAndAnswersEachOnce)
{
    writeImage(QStringLiteral("splash@2x.png"), QSize(40, 80), Qt::green);
    writeImage(QStringLiteral("tab@2x.png"), QSize(10, 10), Qt::red);
    writeImage(QStringLiteral("icon@2x.png"), QSize(12, 16), Qt::yellow);
    writeFile(QStringLiteral("secret.png"), QByteArray("not for the list"));
    const QString photo = cachePicture(QStringLiteral("photo.png"), QSize(30, 20), Qt::blue);
    writeList({ QStringLiteral("Images/tab@2x.png"), photo, QStringLiteral("Images/../secret.png"),
                QStringLiteral("/etc/passwd"), QStringLiteral("Images/sub\\..\\secret.png"), QStringLiteral("ftp://host/x.png"),
                QStringLiteral("not a link"), QStringLiteral("Images/splash@2x.png"), QStringLiteral("Images/icon@2x.png"),
                QStringLiteral("Images/none@2x.png") });

    LaunchPrefetch launch(m_list);
    EXPECT_EQ(launch.start(QStringLiteral("splash@2x.png")),
              (QStringList { QStringLiteral("Images/tab@2x.png"), photo, QStringLiteral("Images/splash@2x.png"),
                             QStringLiteral("Images/icon@2x.png"), QStringLiteral("Images/none@2x.png") }));
    platform::waitForPool(*QThreadPool::globalInstance());

    // Its file gone from the cache, the picture is still answered from what was decoded ahead,
    // once.
    ASSERT_TRUE(QFile::remove(KWImageCache::sharedFolderPath() + u'/' + KWImageCache::md5String(photo)));
    const Answer ahead = askNow(photo);
    EXPECT_TRUE(ahead.fromCache);
    EXPECT_EQ(ahead.image.size(), QSize(30, 20));
    EXPECT_TRUE(launch.takePicture(photo).isNull());

    const QImage icon = launch.takeImage(QStringLiteral("icon@2x.png"));
    EXPECT_EQ(icon.size(), QSize(12, 16));
    EXPECT_EQ(icon.devicePixelRatio(), 2);
    EXPECT_TRUE(launch.takeImage(QStringLiteral("icon@2x.png")).isNull());
    // The splash is listed but left to the caller, which reads it itself for the first frame.
    EXPECT_TRUE(launch.takeImage(QStringLiteral("splash@2x.png")).isNull());

    // A package file written again since its decode is read again.
    writeImage(QStringLiteral("tab@2x.png"), QSize(10, 10), Qt::blue);
    QFile file(m_dir + QStringLiteral("/Images/tab@2x.png"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(UIImageExtend::imageFromContentWithFileName(QStringLiteral("tab")).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_TRUE(launch.takeImage(QStringLiteral("tab@2x.png")).isNull());

    // Once the splash has gone, nothing decoded ahead answers.
    cachePicture(QStringLiteral("photo.png"), QSize(30, 20), Qt::blue);
    writeList({ photo });
    LaunchPrefetch next(m_list);
    next.start(QString());
    platform::waitForPool(*QThreadPool::globalInstance());
    next.finish();
    EXPECT_TRUE(next.takePicture(photo).isNull());
}

TEST_F(LaunchPrefetchTest, TheMainThreadNeverWaitsForAWorker)
{
    writeImage(QStringLiteral("splash@2x.png"), QSize(40, 80), Qt::green);
    const QString photo = cachePicture(QStringLiteral("photo.png"), QSize(30, 20), Qt::blue);
    writeList({ QStringLiteral("Images/splash@2x.png"), photo });

    // Every worker of the pool is held, so the prefetch cannot begin: a take that waited for it
    // would never return.
    QThreadPool &pool = *QThreadPool::globalInstance();
    std::atomic<bool> release { false };
    std::atomic<int> holding { 0 };
    for (int i = 0; i < pool.maxThreadCount(); ++i) {
        platform::startOnPool(pool, [&] {
            ++holding;
            while (!release)
                std::this_thread::yield();
        });
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return holding == pool.maxThreadCount(); }));

    LaunchPrefetch launch(m_list);
    launch.start(QStringLiteral("splash@2x.png"));
    const QImage splash = UIImageExtend::imageFromContentWithFileName(QStringLiteral("splash"));
    EXPECT_EQ(splash.size(), QSize(40, 80));
    const Answer picture = askNow(photo);
    EXPECT_TRUE(picture.fromCache);
    EXPECT_EQ(picture.image.size(), QSize(30, 20));

    release = true;
    platform::waitForPool(pool);
}

} // namespace
