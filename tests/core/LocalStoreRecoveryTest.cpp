// The local store opened on a damaged file: it is moved aside (never deleted), a new one is made
// from the seed, the member's readable rows come along and the store works.
#include "core/store/DataBase.h"
#include "core/store/DataManage.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Json.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Forty favourites with titles of about 300 characters span several leaf pages, so one page can be
// lost while rows on both sides of it survive.
constexpr int kFavourites = 40;
// Page size the offset arithmetic assumes: page number n starts at byte (n - 1) * 4096, so page 1
// starts at offset 0.
constexpr qint64 kPageSize = 4096;

// The number is zero-padded to two digits, so the first six characters, e.g. "fav-07", identify a
// row; the 300 x's pad each row out.
QString favouriteTitle(int i)
{
    return QStringLiteral("fav-%1-").arg(i, 2, 10, QLatin1Char('0')) + QString(300, u'x');
}

class LocalStoreRecoveryTest : public ::testing::Test {
protected:
    // Gives each run a fresh home directory, the real package directory, memberId 1001 and a log
    // sink feeding m_lines. The previous package directory is saved so TearDown can restore it.
    void SetUp() override
    {
        m_previousPackage = platform::Paths::packageDir();
        platform::Scheduler::instance().reset();
        platform::Paths::setHome(testsupport::makeTempDir());
        platform::Paths::setPackageDir(QStringLiteral(BV_PACKAGE_DIR));
        platform::UserDefaults::standard().resetForTesting();
        platform::UserDefaults::standard().setString("memberId", "1001");
        // Closing the default connection makes the next store access open the file under the new
        // home, which is where the check runs.
        DataBase::closeDefalt();
        platform::Log::setSink([this](const QString &line) { m_lines << line; });
    }

    void TearDown() override
    {
        // The sink captures this fixture, so it is removed first.
        platform::Log::setSink(nullptr);
        DataBase::closeDefalt();
        platform::Paths::setPackageDir(m_previousPackage);
        platform::UserDefaults::standard().resetForTesting();
        platform::Scheduler::instance().reset();
    }

    static DataManage &store() { return DataManage::shareDataManage(); }
    static QString storePath() { return platform::Paths::caches() + "/BVApp.db"; }

    // Favourites first (the low pages), then the other member tables, then a reply cache large
    // enough to fill the later pages.
    static void fillStore()
    {
        // This connection only: the filling need not wait for the disk.
        QSqlQuery(DataBase::shareDataBase()).exec("PRAGMA synchronous=OFF");
        // Favourites are created and filled first so they take the low pages, as
        // middleFavouritesPage and the favourites-page damage expect.
        store().createFavouriteTable();
        for (int i = 1; i <= kFavourites; ++i) {
            store().saveFavouriteData(QJsonObject { { "id", QString::number(i) }, { "memberId", "1001" },
                                                    { "type", "news" }, { "relationId", QString::number(100 + i) },
                                                    { "title", favouriteTitle(i) } });
        }
        // One row each in the collect, click history and background image tables; these are the
        // member tables checked after recovery.
        CollectModel collected;
        collected.model_ColumnType = 1;
        collected.model_ModuleId = "m1";
        collected.model_DetailId = "d1";
        collected.model_Title = "kept article";
        store().insertCollectData(DataManage::kCollectTable, collected);
        store().insertAllHistoryClickTable("looked at");
        store().insertPeltoBgImageData(DataManage::kBgImageTable, QJsonObject { { "imageName", "sky" } });
        // 120 reply-cache rows of 1500 characters each, about 180 KB, fill the tail of the file,
        // so a page eight pages before the end belongs to the reply cache.
        for (int i = 0; i < 120; ++i) {
            store().insertData(DataManage::kReplyCacheTable, QStringLiteral("http://x/list?page=%1").arg(i),
                               QJsonObject { { "data", QString(1500, QChar(u'a' + i % 26)) } });
        }
        // Closing releases the file, so the damage can be applied to it directly on disk.
        DataBase::closeDefalt();
    }

    // Reads up to 1000 favourites with no filter and keeps the six-character prefix of each title.
    static QStringList favouriteTitles()
    {
        QStringList titles;
        for (const QJsonValue &row : store().queryFavouriteData(QString(), 1000))
            titles << row.toObject().value("title").toString().left(6);
        return titles;
    }

    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        // An empty result stands for an unreadable path, e.g. a folder standing where the file
        // was.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The second leaf page of the favourites (page number, rows on it), from SQLite's own page
    // statistics.
    static QPair<qint64, int> middleFavouritesPage()
    {
        // -1 remains when fewer than two leaf pages are found; the caller asserts a page above 1.
        QPair<qint64, int> found { -1, 0 };
        {
            // A separately named connection reads dbstat without touching the default one. The
            // inner scope ends db's life before removeDatabase, which Qt requires for a connection
            // no longer in use.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "pages");
            db.setDatabaseName(storePath());
            if (db.open()) {
                QSqlQuery query(db);
                // Ordering by path lists the leaves in tree order. Taking the second row skips the
                // first leaf, so favourites remain both before and after the damaged page.
                query.exec("SELECT pageno, ncell FROM dbstat WHERE name = 'tb_favourite' AND pagetype = 'leaf' "
                           "ORDER BY path");
                if (query.next() && query.next())
                    found = { query.value(0).toLongLong(), query.value(1).toInt() };
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("pages");
        return found;
    }

    static void overwrite(qint64 offset, const QByteArray &bytes)
    {
        QFile file(storePath());
        // These are fatal assertions, so a failure returns from this void helper and leaves the
        // file as it was.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(offset));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    static QByteArray garbage(qint64 size)
    {
        QByteArray bytes(size, '\0');
        // Random bytes, so the damaged contents differ from run to run.
        for (char &c : bytes)
            c = char(QRandomGenerator::global()->bounded(256));
        return bytes;
    }

    QStringList asideFiles() const
    {
        // Each move aside leaves one entry named BVApp.db.damaged-*. System is included so a moved
        // folder or special entry is counted as well.
        return QDir(platform::Paths::caches()).entryList({ "BVApp.db.damaged-*" }, QDir::AllEntries | QDir::System);
    }

    bool logged(const QString &part) const
    {
        return std::any_of(m_lines.begin(), m_lines.end(), [&](const QString &line) { return line.contains(part); });
    }

    QString m_previousPackage;
    QStringList m_lines;
    // Set by the favourites-page damage to the number of rows that page held.
    int m_lostRows { 0 };
};

} // namespace

TEST_F(LocalStoreRecoveryTest, SoundStoreIsCheckedAndLeftAlone)
{
    fillStore();
    EXPECT_EQ(favouriteTitles().size(), kFavourites);
    EXPECT_TRUE(asideFiles().isEmpty());
    EXPECT_TRUE(platform::json::hasValue(store().getData(DataManage::kReplyCacheTable, "http://x/list?page=3")));
}

// One kind of damage: its name, how it is applied to the closed file, and what should survive the
// recovery.
struct Damage {
    const char *name;
    std::function<void()> apply;
    // Favourites still listed after the repair: all of them, none, or "most" (all but the
    // rows of one page).
    enum class Kept { All, None, Most } kept;
    // Whether the collect, click history and background rows are carried over.
    bool memberTablesKept;
};

// Each damage runs a whole SetUp, fill, damage, check and TearDown cycle by hand, so every case
// starts with its own home directory.
TEST_F(LocalStoreRecoveryTest, DamagedStoreIsMovedAsideRebuiltAndKeepsWhatCanBeRead)
{
    const QList<Damage> damages {
        { "garbage", [] { overwrite(0, garbage(QFileInfo(storePath()).size())); }, Damage::Kept::None, false },
        { "bad header", [] { overwrite(0, garbage(16)); }, Damage::Kept::None, false },
        { "truncated", [] { QFile::resize(storePath(), QFileInfo(storePath()).size() * 6 / 10); },
          Damage::Kept::All, true },
        { "bad page in the reply cache",
          [] { overwrite(QFileInfo(storePath()).size() - 8 * kPageSize, QByteArray(kPageSize, '\xFF')); },
          Damage::Kept::All, true },
        { "bad page among the favourites",
          [this] {
              // The row count is stored through this so the Most case can subtract it later.
              const auto [page, rows] = middleFavouritesPage();
              ASSERT_GT(page, 1);
              m_lostRows = rows;
              overwrite((page - 1) * kPageSize, garbage(kPageSize));
          },
          Damage::Kept::Most, true },
        { "a folder in its place",
          [] {
              // A folder with content stands where the file was, so the store cannot be opened as
              // a database at all.
              QFile::remove(storePath());
              QDir().mkpath(storePath() + "/inside");
          },
          Damage::Kept::None, false },
    };
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.name);
        // Called explicitly, since gtest ran SetUp only once, before the loop.
        SetUp();
        fillStore();
        damage.apply();
        // Captured before the store opens, so the aside file can be shown to be the damaged file
        // byte for byte.
        const QByteArray damagedBytes = fileBytes(storePath());
        // Drops the lines logged while filling, so logged() sees only the recovery.
        m_lines.clear();

        // Opening the store checks it.
        const QStringList titles = favouriteTitles();
        ASSERT_EQ(asideFiles().size(), 1);
        const QString aside = platform::Paths::caches() + '/' + asideFiles().first();
        EXPECT_EQ(fileBytes(aside), damagedBytes);
        EXPECT_TRUE(logged("moved to " + aside));
        EXPECT_TRUE(logged("the reply cache starts empty"));

        switch (damage.kept) {
        case Damage::Kept::All:
            EXPECT_EQ(titles.size(), kFavourites);
            break;
        case Damage::Kept::None:
            EXPECT_TRUE(titles.isEmpty());
            break;
        case Damage::Kept::Most:
            // Rows before the bad page are read from the front, rows after it from the back.
            EXPECT_GT(m_lostRows, 0);
            EXPECT_EQ(titles.size(), kFavourites - m_lostRows);
            EXPECT_TRUE(titles.contains("fav-01"));
            EXPECT_TRUE(titles.contains(QStringLiteral("fav-%1").arg(kFavourites)));
            break;
        }
        // Highest id first, as ever.
        if (!titles.isEmpty())
            EXPECT_EQ(titles.first(), QStringLiteral("fav-%1").arg(kFavourites));
        // When the header or the whole file is destroyed, no member rows survive; when the schema
        // is still readable, all three tables come back.
        const bool kept = damage.memberTablesKept;
        EXPECT_EQ(store().getCollectDataByType(DataManage::kCollectTable, 1).size(), kept ? 1 : 0);
        EXPECT_EQ(store().getAllHistoryClickItem(), kept ? QStringList { "looked at" } : QStringList());
        EXPECT_EQ(store().getPeltoAllLocalBgImageData(DataManage::kBgImageTable).size(), kept ? 1 : 0);
        // The reply cache is never carried over, whatever the damage.
        EXPECT_FALSE(platform::json::hasValue(store().getData(DataManage::kReplyCacheTable, "http://x/list?page=3")));

        // The new store works and stays sound.
        store().insertData(DataManage::kReplyCacheTable, "http://x/new", QJsonObject { { "fresh", true } });
        store().saveFavouriteData(QJsonObject { { "id", "99" }, { "memberId", "1001" }, { "type", "news" },
                                                { "relationId", "199" }, { "title", "fav-99" } });
        // Reopening after the close shows the new file opens without another recovery, since
        // exactly one aside file remains.
        DataBase::closeDefalt();
        EXPECT_EQ(store().getData(DataManage::kReplyCacheTable, "http://x/new").toObject().value("fresh"), true);
        EXPECT_EQ(favouriteTitles().first(), "fav-99");
        EXPECT_EQ(asideFiles().size(), 1);
        TearDown();
    }
}
