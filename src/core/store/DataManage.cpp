/*
 * Wraps the main store connection from DataBase for the local tables: a reply cache keyed by
 * request URL, background image records, collected items, favourites and click history. Most reads
 * and writes go through statement(), which keeps one prepared QSqlQuery per SQL text and drops
 * them all whenever DataBase::generation() moves. This means a reopened connection never runs
 * statements prepared on the old one. Table names passed to the cache, image and collect methods
 * are checked by acceptTable before being placed into SQL, and URLs pass through cacheKey so token
 * text is replaced before a key is stored or looked up. Favourites are scoped to the member id
 * kept in UserDefaults, and JSON values are stored as text.
 */
#include "core/store/DataManage.h"

#include "core/store/DataBase.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

#include <algorithm>

// The first three are the only names acceptTable admits; favourite, collect, history and
// background image are the tables DataBaseRecovery carries over.
const QString DataManage::kReplyCacheTable = QStringLiteral("DATABASE_JSON");
const QString DataManage::kBgImageTable = QStringLiteral("BGIMAGEDATA_PELTO");
const QString DataManage::kCollectTable = QStringLiteral("COLLECT_DATABASE");
const QString DataManage::kFavouriteTable = QStringLiteral("tb_favourite");
const QString DataManage::kHistoryTable = QStringLiteral("HistoryClickTable");

namespace {

// saveFavouriteData names these columns in its INSERT and binds values by the same index; a name
// added here must also exist in tables already created, since CREATE TABLE IF NOT EXISTS leaves
// them unchanged.
const QStringList kFavouriteColumns {
    QStringLiteral("id"), QStringLiteral("memberId"), QStringLiteral("type"),
    QStringLiteral("relationId"), QStringLiteral("title"), QStringLiteral("brief"),
    QStringLiteral("picture"), QStringLiteral("memberName"), QStringLiteral("avatar"),
    QStringLiteral("templateId"), QStringLiteral("createTime"),
};

// Pretty-printed JSON text of any JSON value (bare values included).
QString jsonText(const QJsonValue &value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented));
    // A bare value cannot be a document on its own, so 42 is wrapped as [42], written compact, and
    // the outer brackets cut off, leaving 42.
    QByteArray wrapped = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

QJsonValue parseJsonText(const QString &text)
{
    QJsonParseError error;
    // Wrapping in brackets lets bare values parse: "42" becomes [42] and yields 42, while text
    // such as 1,2 gives two elements and is refused as Undefined, like any parse error.
    const QJsonDocument document = QJsonDocument::fromJson('[' + text.toUtf8() + ']', &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return document.array().first();
}

bool isEmptyContainer(const QJsonValue &value)
{
    // Only an object or array without members counts; null, empty text or zero return false.
    return (value.isObject() && value.toObject().isEmpty())
        || (value.isArray() && value.toArray().isEmpty());
}

// A favourite record member as a column value: texts and numbers as text, a missing value NULL.
QVariant columnValue(const QJsonValue &value)
{
    // A null QString variant binds as SQL NULL rather than as empty text.
    if (!platform::json::hasValue(value))
        return QVariant(QMetaType(QMetaType::QString));
    return platform::json::text(value);
}

// Every non-null column becomes a JSON string under its field name and NULL becomes JSON null, so
// numeric columns read back as text.
QJsonObject rowObject(const QSqlQuery &query)
{
    QJsonObject row;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        const QVariant value = query.value(i);
        row.insert(record.fieldName(i),
                   value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(value.toString()));
    }
    return row;
}

// True only for a non-empty run of ASCII digits; signs, spaces and other scripts fail.
bool isPlainDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Yields a per-member label from the first 16 hex characters of the SHA-256 of the member id, or a
// fixed text when no member is stored, so keys differ per member without holding the id itself.
QString memberStandIn()
{
    const QString memberId = platform::UserDefaults::standard().stringForKey(QStringLiteral("memberId"));
    if (memberId.isEmpty())
        return QStringLiteral("member-none");
    const QByteArray digest =
        QCryptographicHash::hash(memberId.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("member-") + QString::fromLatin1(digest.left(16));
}

} // namespace

DataManage &DataManage::shareDataManage()
{
    // Allocated once and never deleted, so no destructor runs at exit.
    static DataManage *s_shared = new DataManage();
    return *s_shared;
}

QString DataManage::cacheKey(const QString &url)
{
    // Group 1 keeps the separator and parameter name, and group 2 is the value up to the next & or
    // #, so list?page=2&token=abc#top becomes list?page=2&token=<label>#top.
    static const QRegularExpression tokenParameter(
        QStringLiteral("([?&;](?:accessToken|access_token|token|userTokenKey)=)([^&#]*)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString token =
        platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey"));
    // Both the literal token text anywhere in the URL and any token-named parameter are replaced;
    // a URL with neither comes back unchanged.
    const bool hasTokenText = !token.isEmpty() && url.contains(token);
    const bool hasTokenParameter = url.contains(tokenParameter);
    if (!hasTokenText && !hasTokenParameter)
        return url;
    const QString standIn = memberStandIn();
    QString key = url;
    if (hasTokenText)
        key.replace(token, standIn);
    if (hasTokenParameter)
        key.replace(tokenParameter, QStringLiteral("\\1") + standIn);
    return key;
}

bool DataManage::acceptTable(const QString &table) const
{
    // Only the reply cache, background image and collect tables pass; the favourite and history
    // methods use fixed names and skip this check, since names are put into SQL text rather than
    // bound.
    static const QStringList known { kReplyCacheTable, kBgImageTable, kCollectTable };
    if (known.contains(table))
        return true;
    platform::Log::line(QStringLiteral("unknown table refused: %1").arg(table));
    return false;
}

QSqlQuery &DataManage::statement(const QString &sql)
{
    // Fetching the connection first may reopen it and bump the generation, which the check below
    // then sees; with the steps reversed, statements prepared on a closed connection could be
    // handed out.
    QSqlDatabase db = DataBase::shareDataBase();
    if (m_generation != DataBase::generation()) {
        dropStatements();
        m_generation = DataBase::generation();
    }
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        // Owned by m_statements until dropStatements deletes it; a returned reference stays usable
        // only until the next generation change.
        auto *query = new QSqlQuery(db);
        if (!query->prepare(sql)) {
            // A statement that cannot be prepared (a missing table, say) is tried again next
            // time; meanwhile it runs as an empty statement that fails.
            delete query;
            // Its empty lastQuery is what makes exec() below return false without touching the
            // database.
            m_unprepared = std::make_unique<QSqlQuery>(db);
            return *m_unprepared;
        }
        it = m_statements.insert(sql, query);
    }
    return **it;
}

void DataManage::dropStatements()
{
    // DataBase calls this before it closes the connection, because each cached QSqlQuery holds a
    // statement on it.
    qDeleteAll(m_statements);
    m_statements.clear();
    m_unprepared.reset();
}

bool DataManage::exec(QSqlQuery &query)
{
    // An empty lastQuery marks the unprepared query from statement(), which reports failure
    // instead of executing.
    if (query.lastQuery().isEmpty())
        return false;
    return query.exec();
}

QString DataManage::currentMemberId() const
{
    return platform::UserDefaults::standard().stringForKey(QStringLiteral("memberId"));
}

bool DataManage::createTableName(const QString &table)
{
    if (!acceptTable(table))
        return false;
    QSqlQuery query(DataBase::shareDataBase());
    // Key, JSON text and refresh time, all as text; a table that already exists is left as it is.
    return query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS '%1' ('NetworkAPI' TEXT, "
                                     "'JsonData' TEXT, 'RefreshTime' TEXT)").arg(table));
}

void DataManage::deleteTable(const QString &table)
{
    if (!acceptTable(table))
        return;
    QSqlQuery query(DataBase::shareDataBase());
    query.exec(QStringLiteral("DELETE FROM '%1'").arg(table));
    // The reply cache version moves even when the DELETE failed, so readers re-read regardless.
    replyCacheChanged(table);
}

void DataManage::insertData(const QString &table, const QString &url, const QJsonValue &object)
{
    if (!acceptTable(table))
        return;
    const QString key = cacheKey(url);
    // The version moves before the write, so a reader comparing versions treats the entry as
    // changed whatever the outcome.
    replyCacheChanged(table);
    // The old row goes and the new one comes in one transaction: a kill between them cannot
    // lose the entry, and the file is flushed to disk once instead of twice.
    QSqlDatabase db = DataBase::shareDataBase();
    // If no transaction can be begun, both statements still run, each committing on its own.
    const bool inTransaction = db.transaction();
    QSqlQuery &remove = statement(QStringLiteral("DELETE FROM '%1' WHERE NetworkAPI = ?").arg(table));
    remove.bindValue(0, key);
    exec(remove);
    // When hasValue rejects the object, only the old row is removed and nothing is inserted.
    if (platform::json::hasValue(object)) {
        QSqlQuery &insert = statement(
            QStringLiteral("INSERT INTO '%1' (NetworkAPI, JsonData, RefreshTime) VALUES (?, ?, ?)")
                .arg(table));
        insert.bindValue(0, key);
        insert.bindValue(1, jsonText(object));
        // The refresh time is the Scheduler's now() as decimal text, and canRefreshWithNetworkApi
        // compares it with kFreshSeconds.
        insert.bindValue(2, QString::number(qint64(platform::Scheduler::instance().now())));
        exec(insert);
    }
    // A failed commit is rolled back so the connection does not stay inside an open transaction.
    if (inTransaction && !db.commit())
        db.rollback();
}

QJsonValue DataManage::getData(const QString &table, const QString &url)
{
    if (!acceptTable(table))
        return QJsonValue(QJsonValue::Undefined);
    QSqlQuery &query =
        statement(QStringLiteral("SELECT JsonData FROM '%1' WHERE NetworkAPI = ?").arg(table));
    // The URL goes through the same cacheKey as insertData, so a lookup carrying a different token
    // of the same member still finds the stored entry.
    query.bindValue(0, cacheKey(url));
    QString text;
    bool found = false;
    if (exec(query)) {
        // With duplicate keys the last row read wins; stored text that no longer parses yields
        // Undefined, the same as a missing entry.
        while (query.next()) {
            text = query.value(0).toString();
            found = true;
        }
    }
    query.finish();
    return found ? parseJsonText(text) : QJsonValue(QJsonValue::Undefined);
}

std::optional<QString> DataManage::getHistoryRefreshTime(const QString &url)
{
    // Reads only the reply cache table, whichever table the data came from.
    QSqlQuery &query = statement(
        QStringLiteral("SELECT RefreshTime FROM '%1' WHERE NetworkAPI = ?").arg(kReplyCacheTable));
    query.bindValue(0, cacheKey(url));
    std::optional<QString> result;
    if (exec(query)) {
        // Stays empty when no row matches; a NULL RefreshTime gives an empty string.
        while (query.next())
            result = query.value(0).toString();
    }
    query.finish();
    return result;
}

void DataManage::deleteData(const QString &table, const QString &url)
{
    if (!acceptTable(table))
        return;
    QSqlQuery &remove = statement(QStringLiteral("DELETE FROM '%1' WHERE NetworkAPI = ?").arg(table));
    remove.bindValue(0, cacheKey(url));
    exec(remove);
    replyCacheChanged(table);
}

quint64 DataManage::replyCacheVersion()
{
    // Opens the file of the current home first, so a changed home counts as another file.
    DataBase::shareDataBase();
    // The generation fills the high 32 bits and the write count the low ones, so reopening changes
    // the value even if the count repeats: generation 3 with 5 writes gives 0x0000000300000005.
    return (quint64(quint32(DataBase::generation())) << 32) | m_replyCacheWrites;
}

void DataManage::replyCacheChanged(const QString &table)
{
    // Writes to other tables leave the version alone.
    if (table == kReplyCacheTable)
        ++m_replyCacheWrites;
}

bool DataManage::canRefreshWithNetworkApi(const QString &url)
{
    return canRefreshWithNetworkApi(url, getData(kReplyCacheTable, url));
}

bool DataManage::canRefreshWithNetworkApi(const QString &url, const QJsonValue &cached)
{
    // Without a usable cached value a fetch is always needed.
    if (!platform::json::hasValue(cached))
        return true;
    const qint64 stored = platform::json::integerValue(getHistoryRefreshTime(url).value_or(QString()));
    const qint64 now = qint64(platform::Scheduler::instance().now());
    // Within the fresh window, a cached entry blocks the refresh unless it is an empty object or
    // array; an age exactly equal to kFreshSeconds still counts as fresh.
    if (now - stored <= kFreshSeconds)
        return isEmptyContainer(cached);
    return true;
}

bool DataManage::createPeltoBgImageTableName(const QString &table)
{
    if (!acceptTable(table))
        return false;
    QSqlQuery query(DataBase::shareDataBase());
    // One JSON text column; rows keep insertion order through rowid.
    return query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS '%1' ('JsonData' TEXT)").arg(table));
}

void DataManage::insertPeltoBgImageData(const QString &table, const QJsonObject &record)
{
    if (!acceptTable(table))
        return;
    QSqlQuery &insert = statement(QStringLiteral("INSERT INTO '%1' (JsonData) VALUES (?)").arg(table));
    insert.bindValue(0, jsonText(record));
    exec(insert);
}

QJsonArray DataManage::getPeltoAllLocalBgImageData(const QString &table)
{
    QJsonArray records;
    if (!acceptTable(table))
        return records;
    QSqlQuery &query = statement(QStringLiteral("SELECT JsonData FROM '%1' ORDER BY rowid").arg(table));
    if (exec(query)) {
        while (query.next()) {
            // A row whose text does not parse is skipped instead of failing the whole read.
            const QJsonValue record = parseJsonText(query.value(0).toString());
            if (!record.isUndefined())
                records.append(record);
        }
    }
    query.finish();
    return records;
}

bool DataManage::createCollectTableName(const QString &table)
{
    if (!acceptTable(table))
        return false;
    QSqlQuery query(DataBase::shareDataBase());
    return query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS '%1' ('ColumnType' INTEGER, "
                                     "'Module_id' TEXT, 'Detail_id' TEXT, 'Collect_time' TEXT, "
                                     "'Title' TEXT, 'ImageUrl_array' TEXT, 'Tuji_count' TEXT)")
                          .arg(table));
}

void DataManage::insertCollectData(const QString &table, const CollectModel &model)
{
    if (!acceptTable(table))
        return;
    QSqlQuery &insert = statement(
        QStringLiteral("INSERT INTO '%1' (ColumnType, Module_id, Detail_id, Collect_time, Title, "
                       "ImageUrl_array, Tuji_count) VALUES (?, ?, ?, ?, ?, ?, ?)")
            .arg(table));
    insert.bindValue(0, model.model_ColumnType);
    insert.bindValue(1, model.model_ModuleId);
    insert.bindValue(2, model.model_DetailId);
    insert.bindValue(3, model.model_CollectTime);
    insert.bindValue(4, model.model_Title);
    // URLs are stored as JSON array text, and getCollectDataByType parses them back with toString
    // per entry.
    insert.bindValue(5, jsonText(QJsonArray::fromStringList(model.model_ImageUrlArray)));
    insert.bindValue(6, model.model_Tuji_Count);
    exec(insert);
}

QList<CollectModel> DataManage::getCollectDataByType(const QString &table, int columnType)
{
    QList<CollectModel> models;
    if (!acceptTable(table))
        return models;
    QSqlQuery &query = statement(
        QStringLiteral("SELECT * FROM '%1' WHERE ColumnType = ? ORDER BY rowid").arg(table));
    query.bindValue(0, columnType);
    if (exec(query)) {
        while (query.next()) {
            CollectModel model;
            model.model_ColumnType = query.value(QStringLiteral("ColumnType")).toInt();
            model.model_ModuleId = query.value(QStringLiteral("Module_id")).toString();
            model.model_DetailId = query.value(QStringLiteral("Detail_id")).toString();
            model.model_CollectTime = query.value(QStringLiteral("Collect_time")).toString();
            model.model_Title = query.value(QStringLiteral("Title")).toString();
            model.model_Tuji_Count = query.value(QStringLiteral("Tuji_count")).toString();
            const QJsonValue urls =
                parseJsonText(query.value(QStringLiteral("ImageUrl_array")).toString());
            for (const QJsonValue &url : urls.toArray())
                model.model_ImageUrlArray.append(url.toString());
            // Rows arrive in rowid order and are prepended, so the returned list is newest first.
            models.prepend(model);
        }
    }
    query.finish();
    return models;
}

void DataManage::deleteCollectData(const QString &table, const QString &moduleId,
                                   const QString &detailId)
{
    if (!acceptTable(table))
        return;
    // Removes every row with this module and detail pair, duplicates included.
    QSqlQuery &remove = statement(
        QStringLiteral("DELETE FROM '%1' WHERE Module_id = ? AND Detail_id = ?").arg(table));
    remove.bindValue(0, moduleId);
    remove.bindValue(1, detailId);
    exec(remove);
}

// Arguments arrive detailId first but are bound as Module_id then Detail_id; the result is true
// when at least one collect row matches.
bool DataManage::disChargeModelInCollectTable(const QString &detailId, const QString &moduleId)
{
    QSqlQuery &query = statement(
        QStringLiteral("SELECT count(*) FROM '%1' WHERE Module_id = ? AND Detail_id = ?")
            .arg(kCollectTable));
    query.bindValue(0, moduleId);
    query.bindValue(1, detailId);
    bool found = false;
    if (exec(query) && query.next())
        found = query.value(0).toInt() > 0;
    query.finish();
    return found;
}

bool DataManage::createFavouriteTable()
{
    QSqlQuery query(DataBase::shareDataBase());
    QStringList columns;
    for (const QString &column : kFavouriteColumns)
        columns << QStringLiteral("'%1' TEXT").arg(column);
    const bool ok = query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS '%1' (%2)")
                                   .arg(kFavouriteTable, columns.join(QStringLiteral(", "))));
    // Logged whether or not the statement succeeded.
    platform::Log::line(QStringLiteral("create table"));
    return ok;
}

void DataManage::saveFavouriteData(const QJsonObject &record)
{
    const QString relationId = platform::json::textOrEmpty(record.value(QStringLiteral("relationId")));
    const QString type = platform::json::textOrEmpty(record.value(QStringLiteral("type")));
    // A record already stored under the same relationId and type for the current member is not
    // inserted again; with no member id queryFavourite returns nothing, so the insert always runs.
    if (queryFavourite(relationId, type))
        return;
    QStringList placeholders;
    for (qsizetype i = 0; i < kFavouriteColumns.size(); ++i)
        placeholders << QStringLiteral("?");
    QSqlQuery &insert = statement(QStringLiteral("INSERT INTO '%1' (%2) VALUES (%3)")
                                      .arg(kFavouriteTable, kFavouriteColumns.join(QStringLiteral(", ")),
                                           placeholders.join(QStringLiteral(", "))));
    // Each column takes the record member of that name, and absent members become NULL.
    for (qsizetype i = 0; i < kFavouriteColumns.size(); ++i)
        insert.bindValue(int(i), columnValue(record.value(kFavouriteColumns.at(i))));
    if (exec(insert))
        platform::Log::line(QStringLiteral("insert ok"));
}

int DataManage::compareFavouriteIds(const QString &a, const QString &b)
{
    // Two all-digit ids compare as numbers of any length. Leading zeros are dropped but one digit
    // is kept, so 000 becomes 0; then the shorter is smaller, and equal lengths compare by
    // character. For example, 0090 against 100 becomes 90 against 100 and gives -1. Other ids
    // compare as plain strings (negative, zero or positive), so a10 sorts before a9.
    if (isPlainDigits(a) && isPlainDigits(b)) {
        auto stripped = [](const QString &s) {
            qsizetype i = 0;
            while (i + 1 < s.size() && s.at(i) == u'0')
                ++i;
            return s.mid(i);
        };
        const QString x = stripped(a);
        const QString y = stripped(b);
        if (x.size() != y.size())
            return x.size() < y.size() ? -1 : 1;
        return x.compare(y);
    }
    return a.compare(b);
}

void DataManage::syncFavouriteData(const QJsonArray &page, bool isLast)
{
    if (page.isEmpty())
        return;
    const QString memberId = currentMemberId();
    const QString last = platform::json::textOrEmpty(page.last().toObject().value(QStringLiteral("id")));
    QStringList pageIds;
    // Every record of the page is stored, or skipped when already present, before any cleanup,
    // even when no member id is set.
    for (const QJsonValue &record : page) {
        pageIds << platform::json::textOrEmpty(record.toObject().value(QStringLiteral("id")));
        saveFavouriteData(record.toObject());
    }
    if (memberId.isEmpty())
        return;

    QStringList doomed;
    QSqlQuery &query = statement(
        QStringLiteral("SELECT id FROM '%1' WHERE memberId = ?").arg(kFavouriteTable));
    query.bindValue(0, memberId);
    if (exec(query)) {
        while (query.next()) {
            const QString id = query.value(0).toString();
            // For a page 9, 7, 5 (last is 5) and stored ids 9, 8, 7, 5, 3: 8 is unlisted and above
            // 5, so it is removed; 3 lies below 5 and is removed only when isLast.
            const bool listed = std::any_of(pageIds.begin(), pageIds.end(), [&](const QString &p) {
                return compareFavouriteIds(p, id) == 0;
            });
            const int order = compareFavouriteIds(id, last);
            // Rows the server no longer lists within the range this page covers, and on the last
            // page also the rows older than anything it still lists.
            if ((!listed && order > 0) || (isLast && order < 0))
                doomed << id;
        }
    }
    query.finish();

    const QString sql =
        QStringLiteral("DELETE FROM '%1' WHERE memberId = ? AND id = ?").arg(kFavouriteTable);
    platform::Log::line(QStringLiteral("sync sql %1").arg(sql));
    // statement() hands back the same cached query for this SQL, so rebinding for each id is
    // enough.
    for (const QString &id : std::as_const(doomed)) {
        QSqlQuery &remove = statement(sql);
        remove.bindValue(0, memberId);
        remove.bindValue(1, id);
        exec(remove);
    }
}

QJsonArray DataManage::queryFavouriteData(const QString &kind, int count)
{
    QJsonArray result;
    const QString memberId = currentMemberId();
    // No member or a non-positive count returns an empty array without querying.
    if (memberId.isEmpty() || count <= 0)
        return result;
    const bool byKind = !kind.isEmpty();
    const QString sql = byKind
        ? QStringLiteral("SELECT * FROM '%1' WHERE type = ? AND memberId = ?").arg(kFavouriteTable)
        : QStringLiteral("SELECT * FROM '%1' WHERE memberId = ?").arg(kFavouriteTable);
    platform::Log::line(QStringLiteral("sql %1").arg(sql));
    QSqlQuery &query = statement(sql);
    int index = 0;
    // Placeholders are numbered in order, so memberId binds at index 1 with a kind and at 0
    // without one.
    if (byKind)
        query.bindValue(index++, kind);
    query.bindValue(index, memberId);
    QList<QJsonObject> rows;
    if (exec(query)) {
        while (query.next())
            rows.append(rowObject(query));
    }
    query.finish();
    // Sorted by id from largest to smallest under compareFavouriteIds; the stable sort keeps query
    // order for equal ids, and the loop below keeps the first count rows.
    std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return compareFavouriteIds(a.value(QStringLiteral("id")).toString(),
                                   b.value(QStringLiteral("id")).toString()) > 0;
    });
    for (const QJsonObject &row : std::as_const(rows)) {
        if (result.size() >= count)
            break;
        result.append(row);
    }
    platform::Log::line(QStringLiteral("res %1").arg(platform::json::text(result)));
    return result;
}

void DataManage::deleteFavourite(const QString &favouriteId)
{
    // Matches by id alone, across every member.
    QSqlQuery &remove = statement(QStringLiteral("DELETE FROM '%1' WHERE id = ?").arg(kFavouriteTable));
    remove.bindValue(0, favouriteId);
    exec(remove);
}

std::optional<QJsonObject> DataManage::queryFavourite(const QString &relationId, const QString &type)
{
    platform::Log::line(QStringLiteral("relateId = %1, type = %2").arg(relationId, type));
    const QString memberId = currentMemberId();
    if (memberId.isEmpty())
        return std::nullopt;
    const QString sql = QStringLiteral("SELECT * FROM '%1' WHERE relationId = ? AND type = ? AND "
                                       "memberId = ?").arg(kFavouriteTable);
    platform::Log::line(QStringLiteral("q sql %1").arg(sql));
    QSqlQuery &query = statement(sql);
    query.bindValue(0, relationId);
    query.bindValue(1, type);
    query.bindValue(2, memberId);
    std::optional<QJsonObject> row;
    // Only the first matching row is returned.
    if (exec(query) && query.next())
        row = rowObject(query);
    query.finish();
    return row;
}

bool DataManage::createHistoryClickTable()
{
    QSqlQuery query(DataBase::shareDataBase());
    return query.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS '%1' ('titleStr' TEXT)").arg(kHistoryTable));
}

void DataManage::insertAllHistoryClickTable(const QString &title)
{
    QSqlQuery &insert = statement(QStringLiteral("INSERT INTO '%1' (titleStr) VALUES (?)").arg(kHistoryTable));
    insert.bindValue(0, title);
    exec(insert);
}

QStringList DataManage::getAllHistoryClickItem()
{
    QStringList titles;
    // Titles come back in insertion order, and duplicates stay because inserts never check for
    // them.
    QSqlQuery &query = statement(QStringLiteral("SELECT titleStr FROM '%1' ORDER BY rowid").arg(kHistoryTable));
    if (exec(query)) {
        while (query.next())
            titles << query.value(0).toString();
    }
    query.finish();
    return titles;
}

void DataManage::deleteAllHistoryTable()
{
    QSqlQuery query(DataBase::shareDataBase());
    // Runs on a fresh query rather than through statement(), so the statement cache is left as it
    // is.
    query.exec(QStringLiteral("DELETE FROM '%1'").arg(kHistoryTable));
}
