// Reply-cache read and write per call, against a bare prepared QSqlQuery select and insert of
// the same row on the same database, in the same run.
#include "core/store/DataBase.h"
#include "core/store/DataManage.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Paths.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlQuery>

#include "BenchFigures.h"

#include <benchmark/benchmark.h>

namespace {

// The one key every benchmark reads and writes, so the store and the bare statements all work on a
// single row; the bare statements match it against the NetworkAPI column.
const QString kUrl = QStringLiteral("http://127.0.0.1:8765/contents?size=15&site_id=1&column_id=3&page=1");

// Builds a fresh reply on each call: fifteen items with ids 1000 to 1014, a numbered Chinese
// title, a brief, and a nested picture object. Writes and reads therefore move text of the same
// size and nesting on both sides.
QJsonObject sampleReply()
{
    QJsonArray items;
    for (int i = 0; i < 15; ++i) {
        items.append(QJsonObject { { "id", 1000 + i }, { "title", QStringLiteral("第%1条新闻的标题").arg(i) },
                                   { "brief", QStringLiteral("简介 brief text for the list cell") },
                                   { "picture", QJsonObject { { "host", "http://127.0.0.1:8765/images/" },
                                                              { "dir", "news/" }, { "filepath", "2026/" },
                                                              { "filename", QStringLiteral("%1.jpg").arg(i) } } } });
    }
    return QJsonObject { { "code", 0 }, { "msg", "" }, { "data", items } };
}

// Points the home at a temporary directory, creates the reply-cache table and seeds the row for
// kUrl. `home` is declared first, so its path exists before the constructor body uses it.
struct Setup {
    QTemporaryDir home;
    Setup()
    {
        platform::Scheduler::instance().useVirtualClock();
        platform::Paths::setHome(home.path());
        DataManage::shareDataManage().createTableName(DataManage::kReplyCacheTable);
        DataManage::shareDataManage().insertData(DataManage::kReplyCacheTable, kUrl, sampleReply());
    }
};

// A function-local static, so whichever benchmark runs first builds the database and every later
// one reuses it.
Setup &setup()
{
    static Setup s;
    return s;
}

void BM_ReplyCacheWrite(benchmark::State &state)
{
    setup();
    // The reply is built outside the loop, so only the store's work is timed.
    const QJsonObject reply = sampleReply();
    for (auto _ : state)
        DataManage::shareDataManage().insertData(DataManage::kReplyCacheTable, kUrl, reply);
}
BENCHMARK(BM_ReplyCacheWrite);

void BM_BareQueryWrite(benchmark::State &state)
{
    setup();
    const QJsonObject reply = sampleReply();
    // Both statements are prepared once, outside the loop, so each iteration times only binding
    // and executing. That keeps this side the lower bound for the store's write.
    QSqlDatabase db = DataBase::shareDataBase();
    QSqlQuery remove(db);
    remove.prepare("DELETE FROM 'DATABASE_JSON' WHERE NetworkAPI = ?");
    QSqlQuery insert(db);
    insert.prepare("INSERT INTO 'DATABASE_JSON' (NetworkAPI, JsonData, RefreshTime) VALUES (?, ?, ?)");
    for (auto _ : state) {
        // The same work a store does: serialise the reply, drop the old row, insert the new one.
        const QString text = QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Indented));
        remove.bindValue(0, kUrl);
        remove.exec();
        insert.bindValue(0, kUrl);
        insert.bindValue(1, text);
        // A fixed refresh-time string, so no clock is read inside the timed loop.
        insert.bindValue(2, QStringLiteral("1767225600"));
        insert.exec();
    }
}
BENCHMARK(BM_BareQueryWrite);

void BM_ReplyCacheRead(benchmark::State &state)
{
    setup();
    // Writes the row again here, so the read finds it whatever order the benchmarks ran in.
    DataManage::shareDataManage().insertData(DataManage::kReplyCacheTable, kUrl, sampleReply());
    for (auto _ : state)
        benchmark::DoNotOptimize(DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, kUrl));
}
BENCHMARK(BM_ReplyCacheRead);

void BM_BareQueryRead(benchmark::State &state)
{
    setup();
    DataManage::shareDataManage().insertData(DataManage::kReplyCacheTable, kUrl, sampleReply());
    QSqlQuery select(DataBase::shareDataBase());
    select.prepare("SELECT JsonData FROM 'DATABASE_JSON' WHERE NetworkAPI = ?");
    for (auto _ : state) {
        // The same work a read does: fetch the text and parse it back.
        select.bindValue(0, kUrl);
        select.exec();
        QString text;
        // Keeps the last row's text. When no row matches, `text` stays empty and the parse still
        // runs and is timed.
        while (select.next())
            text = select.value(0).toString();
        // Releases the result set, so the next iteration can execute the same prepared statement
        // again.
        select.finish();
        benchmark::DoNotOptimize(QJsonDocument::fromJson(text.toUtf8()));
    }
}
BENCHMARK(BM_BareQueryRead);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchfigures::Collector times;
    benchfigures::run(argc, argv, times);
    // Each pair names the store's benchmark first and the bare one second.
    benchfigures::reportPair(times, "reply_cache.read", "BM_ReplyCacheRead", "BM_BareQueryRead");
    benchfigures::reportPair(times, "reply_cache.write", "BM_ReplyCacheWrite", "BM_BareQueryWrite");
    return 0;
}
