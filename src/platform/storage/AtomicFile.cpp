/*
 * Replaces a file in four checked steps: open() creates a uniquely named temporary file beside the
 * target, write() collects bytes in a 64 KiB buffer and writes it out when full, and commit()
 * writes the rest, syncs, closes and renames the temporary file over the target. Any failure goes
 * through cancel(), which closes the descriptor, unlinks the temporary file and marks the object
 * finished, so a later open() fails with EINVAL. Each temporary path is registered in a
 * process-wide set from just before it is created until it is renamed or removed, and
 * removeLeftovers() skips every registered path. The fault hook is consulted before each step, so
 * tests can fail any one of them.
 */
#include "platform/storage/AtomicFile.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Appended bytes stay in memory until they reach this size. For example, with 10 KiB pieces, six
// stay buffered (60 KiB), and the seventh brings the total to 70 KiB, which is written out in one
// go.
constexpr qsizetype kBufferSize = 64 * 1024;
// Each candidate name is retried only after EEXIST; any other open error ends open() at once.
constexpr int kNameAttempts = 16;

QMutex s_hookMutex;
// Called while s_hookMutex is held, so a hook must not call setFaultHookForTesting() itself,
// because the mutex is not recursive.
AtomicFile::FaultHook s_hook;

// Temporary files of this process's writes in progress.
QMutex s_inProgressMutex;
QSet<QString> s_inProgress;

// The path is registered before ::open creates the file. A concurrent removeLeftovers() therefore
// never sees a file of ours that is not yet registered.
void setInProgress(const QString &path, bool inProgress)
{
    QMutexLocker lock(&s_inProgressMutex);
    if (inProgress)
        s_inProgress.insert(path);
    else
        s_inProgress.remove(path);
}

int injectedFault(AtomicFile::Step step, const QString &path)
{
    QMutexLocker lock(&s_hookMutex);
    return s_hook ? s_hook(step, path) : 0;
}

QString randomSuffix()
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix.append(QLatin1Char(kAlphabet[QRandomGenerator::global()->bounded(int(sizeof kAlphabet) - 1)]));
    return suffix;
}

// The folder's entry for the renamed file reaches the disk too; best effort, as some file
// systems refuse to sync a folder.
void syncFolder(const QString &folder)
{
    // O_DIRECTORY makes the open fail on anything but a folder, and a failed open is silently
    // ignored.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

struct AtomicFile::Private {
    int fd { -1 };
    QString temporaryPath;
    QByteArray buffer;
    // The first failure is kept here. write() refuses further bytes once it is set, and commit()
    // returns it.
    std::optional<Error> error;
    bool open { false };
    // Once set, the destructor skips cancel() and cancel() no longer unlinks: after a rename the
    // temporary path names nothing.
    bool finished { false };
};

QString AtomicFile::Error::description() const
{
    // Gives, for example, "could not rename <target>: No such file or directory", where the path
    // is always the target's, never the temporary one's.
    return QStringLiteral("could not %1 %2: %3")
        .arg(QLatin1String(stepName(step)), path, QString::fromLocal8Bit(std::strerror(code)));
}

const char *AtomicFile::stepName(Step step)
{
    switch (step) {
    case Step::Open: return "open";
    case Step::Write: return "write";
    case Step::Flush: return "flush";
    case Step::Sync: return "sync";
    case Step::Rename: return "rename";
    }
    return "write";
}

void AtomicFile::setFaultHookForTesting(FaultHook hook)
{
    QMutexLocker lock(&s_hookMutex);
    s_hook = std::move(hook);
}

AtomicFile::AtomicFile(QString path, Access access)
    : d(std::make_unique<Private>())
    , m_path(std::move(path))
    , m_access(access)
{
}

AtomicFile::~AtomicFile()
{
    if (!d->finished)
        cancel();
}

QString AtomicFile::temporaryPathFor(const QString &path)
{
    return path + QStringLiteral(".partial-") + randomSuffix();
}

QString AtomicFile::temporaryPath() const
{
    return d->temporaryPath;
}

std::optional<AtomicFile::Error> AtomicFile::write(const QString &path, const QByteArray &bytes, Access access)
{
    AtomicFile file(path, access);
    if (auto error = file.open())
        return error;
    file.write(bytes);
    return file.commit();
}

std::optional<AtomicFile::Error> AtomicFile::open()
{
    auto fail = [this](Step step, int code) {
        // An errno of 0 would read as success, so it is reported as EIO.
        d->error = Error { step, code ? code : EIO, m_path };
        cancel();
        return d->error;
    };
    if (d->open || d->finished)
        return fail(Step::Open, EINVAL);
    const QString folder = QFileInfo(m_path).absolutePath();
    errno = 0;
    // errno is cleared first so that a failure without an errno is reported as ENOTDIR rather than
    // as a stale code.
    if (!QDir().mkpath(folder))
        return fail(Step::Open, errno ? errno : ENOTDIR);
    const QByteArray folderBytes = QFile::encodeName(folder);
    if (m_access == Access::OwnerOnly)
        ::chmod(folderBytes.constData(), 0700);
    if (const int fault = injectedFault(Step::Open, m_path))
        return fail(Step::Open, fault);

    // A replaced file keeps its permissions; a new one gets the usual ones (or the owner's only).
    mode_t mode = m_access == Access::OwnerOnly ? 0600 : 0666;
    struct stat existing;
    const bool replacing = ::stat(QFile::encodeName(m_path).constData(), &existing) == 0;
    // With a umask of 022, replacing a 0666 file gives a temporary file created as 0644, and the
    // fchmod below restores 0666. A new Shared file keeps 0666 minus the umask, because no fchmod
    // is done for it.
    if (replacing && m_access == Access::Shared)
        mode = existing.st_mode & 07777;

    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QString candidate = temporaryPathFor(m_path);
        setInProgress(candidate, true);
        // O_EXCL makes creation fail with EEXIST if the random name is already taken, so two
        // writers never share a temporary file.
        const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            d->fd = fd;
            d->temporaryPath = candidate;
            break;
        }
        const int code = errno;
        setInProgress(candidate, false);
        if (code != EEXIST)
            return fail(Step::Open, code);
    }
    // This is reached only when all 16 names already existed.
    if (d->fd < 0)
        return fail(Step::Open, EEXIST);
    // fchmod ignores the umask, so the file ends with exactly the chosen mode: 0600 for OwnerOnly,
    // or the replaced file's permissions.
    if (m_access == Access::OwnerOnly || replacing)
        ::fchmod(d->fd, mode);
    d->open = true;
    return std::nullopt;
}

bool AtomicFile::write(const QByteArray &bytes)
{
    auto writeOut = [this](const char *data, qsizetype size) {
        while (size > 0) {
            const ssize_t n = ::write(d->fd, data, size_t(size));
            // A write interrupted by a signal is retried. A zero-byte write is treated as an error
            // (EIO) so the loop cannot spin.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return n < 0 ? errno : EIO;
            data += n;
            size -= n;
        }
        return 0;
    };
    if (!d->open || d->error)
        return false;
    if (const int fault = injectedFault(Step::Write, m_path)) {
        d->error = Error { Step::Write, fault, m_path };
        return false;
    }
    d->buffer.append(bytes);
    if (d->buffer.size() < kBufferSize)
        return true;
    const int code = writeOut(d->buffer.constData(), d->buffer.size());
    // The buffer is cleared even on failure; the error stays recorded, so commit() will cancel
    // instead of writing partial data.
    d->buffer.clear();
    if (code) {
        d->error = Error { Step::Write, code, m_path };
        return false;
    }
    return true;
}

std::optional<AtomicFile::Error> AtomicFile::commit()
{
    auto fail = [this](Step step, int code) {
        d->error = Error { step, code ? code : EIO, m_path };
        cancel();
        return d->error;
    };
    if (d->error) {
        // The error is copied first because cancel() does not clear d->error, but the copy keeps
        // the return independent of it.
        const std::optional<Error> error = d->error;
        cancel();
        return error;
    }
    if (!d->open)
        return fail(Step::Open, EBADF);

    if (const int fault = injectedFault(Step::Flush, m_path))
        return fail(Step::Flush, fault);
    const char *data = d->buffer.constData();
    qsizetype size = d->buffer.size();
    while (size > 0) {
        const ssize_t n = ::write(d->fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(Step::Flush, n < 0 ? errno : EIO);
        data += n;
        size -= n;
    }
    d->buffer.clear();

    if (const int fault = injectedFault(Step::Sync, m_path))
        return fail(Step::Sync, fault);
    if (::fsync(d->fd) != 0)
        return fail(Step::Sync, errno);
    const int fd = d->fd;
    // The descriptor is cleared before close(), so a failed close followed by cancel() does not
    // close it a second time.
    d->fd = -1;
    if (::close(fd) != 0)
        return fail(Step::Sync, errno);

    if (const int fault = injectedFault(Step::Rename, m_path))
        return fail(Step::Rename, fault);
    if (::rename(QFile::encodeName(d->temporaryPath).constData(), QFile::encodeName(m_path).constData()) != 0)
        return fail(Step::Rename, errno);
    // Unregistering happens only after the rename, so a concurrent scan can never remove the file
    // while it is still the temporary one.
    setInProgress(d->temporaryPath, false);
    d->finished = true;
    d->open = false;
    // The folder is synced after the target already holds the new contents, so its failure cannot
    // fail the commit.
    syncFolder(QFileInfo(m_path).absolutePath());
    return std::nullopt;
}

void AtomicFile::cancel()
{
    if (d->fd >= 0) {
        ::close(d->fd);
        d->fd = -1;
    }
    if (!d->temporaryPath.isEmpty() && !d->finished) {
        ::unlink(QFile::encodeName(d->temporaryPath).constData());
        setInProgress(d->temporaryPath, false);
    }
    d->buffer.clear();
    d->open = false;
    d->finished = true;
}

bool AtomicFile::isLeftoverName(const QString &fileName)
{
    // Ours; then the temporary copies of the file classes the program used before, beside a
    // property list or a cached picture (named by an MD5), and of a file copy.
    static const QRegularExpression pattern(QStringLiteral(
        "(\\.partial-[A-Za-z0-9]{6}$)|(^(.+\\.plist|[0-9a-f]{32})\\.[A-Za-z0-9]{6}$)|(^qt_temp\\.[A-Za-z0-9]{6}$)"));
    // For example, "a.json.partial-Ab12Cd" and "qt_temp.Xy34Zw" match, but "a.json" does not.
    return pattern.match(fileName).hasMatch();
}

int AtomicFile::removeLeftovers(const QString &folder)
{
    int removed = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!isLeftoverName(it.fileName()))
            continue;
        // A file of a write in progress was registered before it was created and stays so until
        // it is renamed or removed.
        QMutexLocker lock(&s_inProgressMutex);
        // The lock is held across both the check and the removal. A writer therefore cannot
        // register and create a path between the two.
        if (!s_inProgress.contains(path) && QFile::remove(path))
            ++removed;
    }
    return removed;
}

} // namespace platform
