#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtCore/QUrl>

// The rules of the H5 script interface's authorisation, apart from any view: where a page's
// check goes, whether a stored record still serves, and what a refusal stores. A record is the
// check reply's `data` ({expire_in, apilist}) plus `validtime`, kept in the reply cache under the
// check address.
class H5Authorization {
public:
    static const QString kCheckPath;    // "/checkjssdkurl"
    static const QString kValidTime;    // "validtime"
    static const QString kExpireIn;     // "expire_in"
    static const QString kApiList;      // "apilist"

    // The configured endpoint of the checks (system.json api.jssdkApi); "" when none.
    static QString endpoint();
    // Whether the page's main frame may reach the interface at all: http or https.
    static bool isScriptablePage(const QUrl &page);
    // The check address of a page: the endpoint, the path and "url" = the page address without
    // its fragment, escaped once as a query value. "" without an endpoint or for a page that
    // is not scriptable.
    static QString checkAddress(const QString &endpoint, const QUrl &page);

    // The stored record of a check address (an empty object when none or not an object).
    static QJsonObject storedRecord(const QString &checkAddress);
    static void storeRecord(const QString &checkAddress, const QJsonObject &record);

    // Whether a call must check again: no record, the record has expired (it serves through the
    // second validtime + expire_in), or in debug mode a record of expire_in 0 or one that does
    // not list the method.
    static bool needsCheck(const QJsonObject &record, bool hasRecord, const QString &method, bool debug, qint64 now);
    // Whether the record serves at `now` and lists the method.
    static bool grants(const QJsonObject &record, const QString &method, qint64 now);
    static bool lists(const QJsonObject &record, const QString &method);
    static QJsonObject refusedRecord(qint64 now);
    // The reply's data as a record stored at `now`.
    static QJsonObject acceptedRecord(const QJsonValue &data, qint64 now);
};

// The stored records one view has read or written, kept in memory under the reply-cache key of
// their check address, so a call answered from a record does not read the database. The copies
// are dropped as soon as the reply cache changes in any way (a row written or removed, the cache
// cleared, another database opened), so a cleared or rewritten record is never served.
class H5RecordCache {
public:
    struct Entry {
        QJsonValue record;  // Undefined when none is stored
        QString text;       // the record as the console shows it
    };

    // The stored record of a check address.
    Entry read(const QString &checkAddress);
    // Stores the record in the reply cache and keeps it.
    void store(const QString &checkAddress, const QJsonObject &record);

private:
    void dropIfChanged();
    static QString consoleText(const QJsonValue &record);

    QHash<QString, Entry> m_entries;
    quint64 m_version { 0 };
};
