#pragma once

#include "core/store/CollectModel.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtSql/QSqlQuery>

#include <memory>
#include <optional>

// The only way the program touches the main local database: the reply cache keyed by request
// URL, the member's favourites mirrored from the server, the background-image records, the
// local collect table and the click history. Main thread only. Values always travel as bound
// parameters; table names come from the fixed list below (any other name is refused).
class DataManage {
public:
    static const QString kReplyCacheTable;  // "DATABASE_JSON"
    static const QString kBgImageTable;     // "BGIMAGEDATA_PELTO"
    static const QString kCollectTable;     // "COLLECT_DATABASE"
    static const QString kFavouriteTable;   // "tb_favourite"
    static const QString kHistoryTable;     // "HistoryClickTable"

    // Replies stay fresh this many seconds.
    static constexpr qint64 kFreshSeconds = 600;

    static DataManage &shareDataManage();

    // The key a request URL is cached under: the current member token (wherever it stands) and
    // the values of token parameters are replaced by a stand-in for the member, so no token is
    // stored and one member never reads another's cached lists.
    static QString cacheKey(const QString &url);

    bool createTableName(const QString &table);
    void deleteTable(const QString &table);
    // Replaces the URL's cached reply; Undefined or null only removes it.
    void insertData(const QString &table, const QString &url, const QJsonValue &object);
    // The cached reply, or Undefined.
    QJsonValue getData(const QString &table, const QString &url);
    std::optional<QString> getHistoryRefreshTime(const QString &url);
    void deleteData(const QString &table, const QString &url);
    // Changes whenever the reply cache may hold something else: a row written or removed, the
    // table emptied, another database file opened. A copy of a row kept in memory is current
    // while this stays the same.
    quint64 replyCacheVersion();
    // True when a new request should be made: nothing cached, the cached reply is empty, or it
    // is older than kFreshSeconds on the scheduler's clock.
    bool canRefreshWithNetworkApi(const QString &url);
    // The same, for a caller that has just read the URL's cached reply (`cached`).
    bool canRefreshWithNetworkApi(const QString &url, const QJsonValue &cached);

    bool createPeltoBgImageTableName(const QString &table);
    void insertPeltoBgImageData(const QString &table, const QJsonObject &record);
    QJsonArray getPeltoAllLocalBgImageData(const QString &table);

    bool createCollectTableName(const QString &table);
    void insertCollectData(const QString &table, const CollectModel &model);
    // Newest first.
    QList<CollectModel> getCollectDataByType(const QString &table, int columnType);
    void deleteCollectData(const QString &table, const QString &moduleId, const QString &detailId);
    bool disChargeModelInCollectTable(const QString &detailId, const QString &moduleId);

    bool createFavouriteTable();
    // Inserts unless the current member already has a row of the same relationId and type; an
    // existing row is never updated.
    void saveFavouriteData(const QJsonObject &record);
    // One page of the server's list, newest first (see the .cpp for the deletion rule).
    void syncFavouriteData(const QJsonArray &page, bool isLast);
    // Up to `count` rows of the current member (of that kind unless it is empty), highest id first.
    QJsonArray queryFavouriteData(const QString &kind, int count);
    void deleteFavourite(const QString &favouriteId);
    std::optional<QJsonObject> queryFavourite(const QString &relationId, const QString &type);

    bool createHistoryClickTable();
    void insertAllHistoryClickTable(const QString &title);
    QStringList getAllHistoryClickItem();
    void deleteAllHistoryTable();

    // Forgets the prepared statements (the connection is about to close).
    void dropStatements();

    // Ids compare as numbers when both are plain digits, else as text.
    static int compareFavouriteIds(const QString &a, const QString &b);

private:
    DataManage() = default;
    bool acceptTable(const QString &table) const;
    QSqlQuery &statement(const QString &sql);
    bool exec(QSqlQuery &query);
    QString currentMemberId() const;
    void replyCacheChanged(const QString &table);

    QHash<QString, QSqlQuery *> m_statements;
    std::unique_ptr<QSqlQuery> m_unprepared;
    int m_generation { -1 };
    quint32 m_replyCacheWrites { 0 };
};
