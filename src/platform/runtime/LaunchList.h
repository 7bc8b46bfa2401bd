#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace platform {

// A small text file of what one launch used before its splash went (one entry per line), so
// that the next launch can prepare the same things on workers from its start.
namespace launchlist {

// The entries of the list at `path`: its trimmed non-empty lines, each once, in order, at most
// `most` (nothing when there is no file). Only the first 64 KB are read.
QStringList read(const QString &path, qsizetype most);

// Saves `entries` as the list at `path`; with none the file is removed. A file that already
// holds exactly these entries is left alone, so launches that use the same things do not write
// (and flush) it again. A failure is logged under `what`.
void write(const QString &path, const QStringList &entries, const QString &what);

} // namespace launchlist
} // namespace platform
