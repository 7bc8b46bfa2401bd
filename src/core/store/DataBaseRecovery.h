#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <optional>

// What the main store does with a database file that cannot be used: checked when it is opened
// (PRAGMA quick_check), moved aside when it fails (kept beside it, named with the time, never
// deleted), and the rows of the member's own tables that can still be read carried into the new
// file made from the seed. The reply cache is not carried: it fills again from the network.
class DataBaseRecovery {
public:
    // The tables carried over, in that order.
    static const QStringList &memberTables();

    // Nothing when the file at `path` opens and passes the check (or does not exist); else why
    // it cannot be used. A hot journal left by a kill is rolled back by the check, as on any
    // open: that is no damage.
    static std::optional<QString> problem(const QString &path);

    // Moves the file, and its journal files, to "<path>.damaged-<yyyyMMdd-HHmmss>" (with a
    // counter when that name is taken). The new path, or nothing when the move failed.
    static std::optional<QString> moveAside(const QString &path, const QDateTime &when);

    // Copies the readable rows of memberTables() from the database file `damaged` into the
    // database file `target` (whose tables must exist), keeping their row ids and so their
    // order. A bad page stops a scan: rows before it are read from the front, rows after it
    // from the back. Returns the number of rows carried per table.
    static QList<QPair<QString, int>> carryOver(const QString &damaged, const QString &target);
};
