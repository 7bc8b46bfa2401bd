/*
 * Reads and writes the launch list as UTF-8 lines, capped at 64 KB, and skips the write when the
 * file already holds the same bytes.
 */
#include "platform/runtime/LaunchList.h"

#include "platform/runtime/Log.h"
#include "platform/storage/AtomicFile.h"

#include <QtCore/QFile>

namespace platform::launchlist {

namespace {
constexpr qsizetype kLargestList = 64 * 1024;
}

QStringList read(const QString &path, qsizetype most)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList entries;
    // A file longer than 64 KB is cut mid-line, and that last fragment still counts as an entry; a
    // `most` of zero or below never equals the size, so it sets no limit.
    for (const QByteArray &line : file.read(kLargestList).split('\n')) {
        const QString entry = QString::fromUtf8(line).trimmed();
        if (entry.isEmpty() || entries.contains(entry))
            continue;
        entries.append(entry);
        if (entries.size() == most)
            break;
    }
    return entries;
}

void write(const QString &path, const QStringList &entries, const QString &what)
{
    if (entries.isEmpty()) {
        QFile::remove(path);
        return;
    }
    QByteArray list;
    for (const QString &entry : entries)
        list += entry.toUtf8() + '\n';
    QFile current(path);
    // Reading one byte past the cap keeps a longer file from comparing equal; a missing file fails
    // to open and falls through to the write.
    if (current.open(QIODevice::ReadOnly) && current.read(kLargestList + 1) == list)
        return;
    if (const auto error = AtomicFile::write(path, list))
        Log::line(QStringLiteral("%1 not saved: %2").arg(what, error->description()));
}

} // namespace platform::launchlist
