#include "core/store/DataBaseRecovery.h"

#include "core/store/DataManage.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <cstdio>

namespace {

// Files SQLite may keep beside a database; moveAside moves each one that exists along with it.
const char *const kJournalSuffixes[] = { "-journal", "-wal", "-shm" };

// A connection of its own for the duration of `work`, removed afterwards.
template<typename Work>
void withConnection(const QString &name, const QString &path, const QString &options, Work work)
{
    {
        // The handle lives in an inner scope so it is destroyed before removeDatabase, which would
        // otherwise find the connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(options);
        work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QStringList columnsOf(QSqlDatabase &db, const QString &table)
{
    QStringList columns;
    QSqlQuery query(db);
    // Column 1 of table_info is the column name; an unknown table yields an empty list.
    if (query.exec(QStringLiteral("PRAGMA table_info('%1')").arg(table))) {
        while (query.next())
            columns << query.value(1).toString();
    }
    return columns;
}

QString quotedList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted << u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return quoted.join(QStringLiteral(", "));
}

// Row id -> values, read from the front until a read fails, then from the back until it fails
// or meets the rows already read.
QMap<qint64, QVariantList> readableRows(QSqlDatabase &db, const QString &table, const QStringList &columns)
{
    QMap<qint64, QVariantList> rows;
    const QString select =
        QStringLiteral("SELECT rowid, %1 FROM '%2' ORDER BY rowid ").arg(quotedList(columns), table);
    // With rows 1 to 10 and a bad page holding 5 and 6, ASC reads 1 to 4 until next() fails and
    // DESC reads 10 down to 7; on an intact table DESC stops at its first row, which ASC already
    // read.
    for (const QString &direction : { QStringLiteral("ASC"), QStringLiteral("DESC") }) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(select + direction))
            continue;
        while (query.next()) {
            const qint64 rowid = query.value(0).toLongLong();
            if (rows.contains(rowid))
                break;
            QVariantList values;
            for (int i = 0; i < columns.size(); ++i)
                values << query.value(i + 1);
            rows.insert(rowid, values);
        }
    }
    return rows;
}

} // namespace

const QStringList &DataBaseRecovery::memberTables()
{
    static const QStringList s_tables { DataManage::kFavouriteTable, DataManage::kCollectTable,
                                        DataManage::kHistoryTable, DataManage::kBgImageTable };
    return s_tables;
}

std::optional<QString> DataBaseRecovery::problem(const QString &path)
{
    const QFileInfo info(path);
    // A missing path that is not a dangling link counts as no problem, since there is nothing to
    // check.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    if (info.isDir())
        return QStringLiteral("a folder is in its place");
    if (!info.isFile())
        return QStringLiteral("not a regular file");
    std::optional<QString> found;
    withConnection(QStringLiteral("bv_store_check"), path, QString(), [&found](QSqlDatabase &db) {
        if (!db.open()) {
            found = db.lastError().text();
            return;
        }
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("PRAGMA quick_check"))) {
            found = query.lastError().text();
            return;
        }
        QStringList lines;
        while (query.next())
            lines << query.value(0).toString();
        if (query.lastError().isValid())
            lines << query.lastError().text();
        // quick_check answers with the single row ok for a sound file; anything else is reported
        // as up to its first three lines, joined by semicolons.
        if (lines != QStringList { QStringLiteral("ok") })
            found = lines.isEmpty() ? QStringLiteral("the check gave no answer") : lines.mid(0, 3).join(QStringLiteral("; "));
    });
    return found;
}

std::optional<QString> DataBaseRecovery::moveAside(const QString &path, const QDateTime &when)
{
    const QString stem = path + QStringLiteral(".damaged-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stem;
    // While the name is taken, -2, -3 and so on are appended to the stem until a free one is
    // found.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = stem + u'-' + QString::number(n);
    // Only a failed rename of the database file itself fails the call; a journal that cannot be
    // moved stays behind and the new path is still returned.
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        return std::nullopt;
    // A journal stays with its database: rolled into the new file it would damage that too.
    for (const char *suffix : kJournalSuffixes) {
        const QString journal = path + QLatin1String(suffix);
        if (QFileInfo::exists(journal))
            std::rename(QFile::encodeName(journal).constData(), QFile::encodeName(aside + QLatin1String(suffix)).constData());
    }
    return aside;
}

QList<QPair<QString, int>> DataBaseRecovery::carryOver(const QString &damaged, const QString &target)
{
    QList<QPair<QString, int>> counts;
    for (const QString &table : memberTables())
        counts.append({ table, 0 });
    if (!QFileInfo(damaged).isFile())
        return counts;
    withConnection(QStringLiteral("bv_store_salvage"), damaged, QStringLiteral("QSQLITE_OPEN_READONLY"),
                   [&](QSqlDatabase &from) {
        if (!from.open())
            return;
        // Lets a file shorter than its header says be read at all (the connection is read-only,
        // so nothing is written through it).
        QSqlQuery(from).exec(QStringLiteral("PRAGMA writable_schema=ON"));
        withConnection(QStringLiteral("bv_store_target"), target, QString(), [&](QSqlDatabase &to) {
            if (!to.open())
                return;
            // All inserts share one transaction, committed once after the last table.
            to.transaction();
            for (auto &[table, count] : counts) {
                const QStringList fromColumns = columnsOf(from, table);
                QStringList columns;
                // Only columns present in both files are copied, in the target's order; a table
                // with none in common is skipped.
                for (const QString &column : columnsOf(to, table)) {
                    if (fromColumns.contains(column))
                        columns << column;
                }
                if (columns.isEmpty())
                    continue;
                const QMap<qint64, QVariantList> rows = readableRows(from, table, columns);
                QSqlQuery insert(to);
                // One placeholder is for rowid and one is for each column, so three columns give
                // (?, ?, ?, ?).
                insert.prepare(QStringLiteral("INSERT OR IGNORE INTO '%1' (rowid, %2) VALUES (?%3)")
                                   .arg(table, quotedList(columns), QStringLiteral(", ?").repeated(columns.size())));
                for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
                    insert.bindValue(0, it.key());
                    for (int i = 0; i < it.value().size(); ++i)
                        insert.bindValue(i + 1, it.value().at(i));
                    // OR IGNORE skips a row whose rowid already exists in the target, as seed rows
                    // may; skipped and failed rows are not counted.
                    if (insert.exec() && insert.numRowsAffected() > 0)
                        ++count;
                }
            }
            to.commit();
        });
    });
    return counts;
}
