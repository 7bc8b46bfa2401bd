#pragma once

// Write failures injected into platform::AtomicFile, and a look at what a store folder holds,
// for the tests of the stores under faults.

#include "platform/storage/AtomicFile.h"
#include "support/TestSupport.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

// While it lives, every write whose target path contains `pathPart` fails at `step` with `code`.
class WriteFault {
public:
    WriteFault(platform::AtomicFile::Step step, QString pathPart = QString(), int code = ENOSPC)
    {
        platform::AtomicFile::setFaultHookForTesting(
            [this, step, pathPart, code](platform::AtomicFile::Step at, const QString &path) {
                if (at != step || !path.contains(pathPart))
                    return 0;
                ++m_hits;
                return code;
            });
    }
    ~WriteFault() { platform::AtomicFile::setFaultHookForTesting(nullptr); }
    WriteFault(const WriteFault &) = delete;
    WriteFault &operator=(const WriteFault &) = delete;

    int hits() const { return m_hits.load(); }

private:
    std::atomic<int> m_hits { 0 };
};

inline const platform::AtomicFile::Step kAllWriteSteps[] = {
    platform::AtomicFile::Step::Open, platform::AtomicFile::Step::Write, platform::AtomicFile::Step::Flush,
    platform::AtomicFile::Step::Sync, platform::AtomicFile::Step::Rename,
};

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Files under `folder` (relative paths) whose names are temporary files of the stores.
inline QStringList leftoverFiles(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (platform::AtomicFile::isLeftoverName(it.fileName()))
            found << it.filePath().mid(folder.size() + 1);
    }
    return found;
}

// A small tmpfs mounted on a fresh folder while this lives, for tests on a really full file
// system. Needs root; whyNot() says what kept it from being mounted.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const char *size = "256k")
        : m_path(makeTempDir())
    {
        if (::geteuid() != 0) {
            m_whyNot = QStringLiteral("needs root to mount a small tmpfs");
            return;
        }
        const QByteArray options = QByteArray("size=") + size;
        if (::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0, options.constData()) != 0) {
            m_whyNot = QStringLiteral("could not mount a tmpfs here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool isMounted() const { return m_mounted; }
    QString whyNot() const { return m_whyNot; }
    QString path() const { return m_path; }

    // Fills the file system to its last byte.
    void fill()
    {
        QFile file(m_path + QStringLiteral("/filler"));
        if (!file.open(QIODevice::Append))
            return;
        const QByteArray block(4096, '\0');
        while (file.write(block) == block.size() && file.flush()) {
        }
        const QByteArray byte(1, '\0');
        while (file.write(byte) == 1 && file.flush()) {
        }
    }
    void makeRoom() { QFile::remove(m_path + QStringLiteral("/filler")); }

private:
    QString m_path;
    QString m_whyNot;
    bool m_mounted { false };
};

} // namespace testsupport
