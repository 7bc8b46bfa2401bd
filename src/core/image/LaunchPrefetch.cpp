/*
 * Prepares a launch from the list the last launch saved, and records the list for the next one.
 * start() turns list lines into work items and spreads them round-robin over jobs on the global
 * thread pool. The jobs decode into a Shared object held by shared pointer, so a job that outlives
 * the prefetch still has somewhere to write. The main thread takes results out of Shared under its
 * mutex. close(), called by finish() or the destructor, empties Shared and makes the workers stop
 * and drop late results, and what was noted until finish() becomes the next list.
 */
#include "core/image/LaunchPrefetch.h"

#include "core/config/UIImageExtend.h"
#include "core/image/KWImageCache.h"
#include "core/image/KWImageDecoder.h"

#include "platform/images/ImageReading.h"
#include "platform/runtime/LaunchList.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/runtime/ThreadHandoff.h"
#include "platform/storage/Paths.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QThreadPool>

#include <mutex>
#include <optional>
#include <vector>

namespace {

// Prefix of package image entries in the list; its length is cut off before the rest is checked as
// a name.
const QString kImagesFolder = QStringLiteral("Images/");

// The first prefetch made; another one made while it lives never becomes current.
LaunchPrefetch *s_current = nullptr;

bool isPictureLink(const QString &entry)
{
    return entry.startsWith(QLatin1String("http://")) || entry.startsWith(QLatin1String("https://"));
}

// A file name under Images/, never a way out of it.
bool isImageName(const QString &name)
{
    // Rejects empty, absolute or backslashed names and any with a ".." segment: "a/../b.png" fails
    // while "icons/b.png" passes.
    return !name.isEmpty() && !QDir::isAbsolutePath(name) && !name.contains(u'\\')
        && !name.split(u'/').contains(QStringLiteral(".."));
}

// One thing to decode: a package image at its path, or a picture of the shared cache at its file.
struct Work {
    // True for a cached picture, whose key is its link; false for a package image, stored by its
    // path.
    bool picture { false };
    QString key;
    QString path;
};

} // namespace

// What the workers hand over: package images by path (with the size and time of the file they
// were decoded from) and pictures by link.
struct LaunchPrefetch::Shared {
    struct Image {
        QImage image;
        qint64 size { 0 };
        QDateTime modified;
    };

    std::mutex mutex;
    QHash<QString, Image> images;
    QHash<QString, QImage> pictures;
    bool open { true };

    // Runs on a worker. The file is read and decoded before the lock is taken, so the main thread
    // waits only for the insertion; a result finished after close() is discarded.
    void decode(const Work &work)
    {
        if (work.picture) {
            // A missing cache file, or one that does not decode, stores nothing, and the caller
            // then fetches the picture itself.
            const std::optional<QByteArray> stored = KWImageCache::readFile(work.path);
            const QImage image = stored ? KWImageDecoder::decode(*stored) : QImage();
            std::lock_guard lock(mutex);
            if (open && !image.isNull())
                pictures.insert(work.key, image);
            return;
        }
        const QFileInfo file(work.path);
        if (!file.isFile())
            return;
        QImage image = platform::readImage(work.path);
        if (image.isNull())
            return;
        // The pixel ratio comes from the scale UIImageExtend derives from the file name.
        image.setDevicePixelRatio(UIImageExtend::scaleForFileName(work.path));
        std::lock_guard lock(mutex);
        // Size and modification time are kept so that takeImage() can tell whether the file
        // changed after decoding.
        if (open)
            images.insert(work.path, Image { image, file.size(), file.lastModified() });
    }

    bool isOpen()
    {
        std::lock_guard lock(mutex);
        return open;
    }

    // Clears both tables under the lock; each worker sees open false before its next item and
    // stops.
    void close()
    {
        std::lock_guard lock(mutex);
        open = false;
        images.clear();
        pictures.clear();
    }
};

LaunchPrefetch::LaunchPrefetch(const QString &listPath)
    : m_listPath(listPath)
    , m_shared(std::make_shared<Shared>())
{
    if (!s_current)
        s_current = this;
}

LaunchPrefetch::~LaunchPrefetch()
{
    // Closing stops the workers; they still hold Shared through their own pointer, so their last
    // writes stay valid.
    m_shared->close();
    if (s_current == this)
        s_current = nullptr;
}

LaunchPrefetch *LaunchPrefetch::current()
{
    // Off the main thread the answer is always null, so workers cannot reach the main thread's
    // state through it.
    return platform::Scheduler::isMainThread() ? s_current : nullptr;
}

QStringList LaunchPrefetch::start(const QString &decodedByCaller)
{
    // The paths are made here: the workers read no settings of the main thread.
    const QString pictures = KWImageCache::sharedFolderPath() + u'/';
    // Maps a list line to work: a link to the shared cache file named by its md5, an Images/ entry
    // with a safe name to its package file; any other line is skipped.
    auto workFor = [&](const QString &entry) -> std::optional<Work> {
        if (isPictureLink(entry))
            return Work { true, entry, pictures + KWImageCache::md5String(entry) };
        if (entry.startsWith(kImagesFolder) && isImageName(entry.mid(kImagesFolder.size())))
            return Work { false, entry, platform::Paths::packageFile(entry) };
        return std::nullopt;
    };

    // The caller's own image, matched by path, is still returned among the entries but is never
    // given to a worker.
    const std::optional<Work> leftOut = isImageName(decodedByCaller) ? workFor(kImagesFolder + decodedByCaller) : std::nullopt;
    QStringList entries;
    // One work list per worker; with kWorkers at 2, entries A, B, C go to lists 0, 1, 0, so A and
    // B start together.
    std::vector<std::vector<Work>> shares(kWorkers);
    std::size_t next = 0;
    // kMostEntries is passed as the limit of lines read.
    for (const QString &entry : platform::launchlist::read(m_listPath, kMostEntries)) {
        const std::optional<Work> work = workFor(entry);
        if (!work)
            continue;
        entries.append(entry);
        // The workers share the list in its order, so that what is shown first is decoded first.
        if (!leftOut || work->path != leftOut->path)
            shares[next++ % shares.size()].push_back(*work);
    }
    for (std::vector<Work> &share : shares) {
        // An empty list starts no job: a list of one entry runs one worker.
        if (share.empty())
            continue;
        platform::startOnPool(*QThreadPool::globalInstance(), [shared = m_shared, share = std::move(share)] {
            for (const Work &work : share) {
                // Checked before each item, so a closed prefetch stops decoding work nobody will
                // take.
                if (!shared->isOpen())
                    return;
                shared->decode(work);
            }
        });
    }
    return entries;
}

void LaunchPrefetch::noteImage(const QString &fileName)
{
    const QString entry = kImagesFolder + fileName;
    // Skipped after finish(), once 64 entries are noted, and on a repeat, so the list keeps the
    // order of first showing.
    if (m_finished || m_noted.size() >= kMostEntries || m_noted.contains(entry))
        return;
    m_noted.append(entry);
}

void LaunchPrefetch::notePicture(const QString &link)
{
    // Besides the limits of noteImage(), a link is kept only when it is http(s) and redaction
    // leaves it unchanged.
    if (m_finished || m_noted.size() >= kMostEntries || m_noted.contains(link))
        return;
    // The list is a plain file: a link that carries a secret (a token in its query) stays out.
    if (!isPictureLink(link) || platform::Log::redact(link) != link)
        return;
    m_noted.append(link);
}

QImage LaunchPrefetch::takeImage(const QString &fileName)
{
    if (m_finished || !isImageName(fileName))
        return {};
    const QString path = platform::Paths::packageFile(kImagesFolder + fileName);
    Shared::Image taken;
    {
        std::lock_guard lock(m_shared->mutex);
        // take() removes the entry, so each image is handed out at most once, even when it is then
        // refused.
        taken = m_shared->images.take(path);
    }
    if (taken.image.isNull())
        return {};
    const QFileInfo file(path);
    // A file replaced after decoding differs in size or time; the stale image is dropped and the
    // caller reads the file anew.
    if (file.size() != taken.size || file.lastModified() != taken.modified)
        return {};
    return taken.image;
}

QImage LaunchPrefetch::takePicture(const QString &link)
{
    if (m_finished)
        return {};
    std::lock_guard lock(m_shared->mutex);
    // A null image when no worker has finished this link.
    return m_shared->pictures.take(link);
}

void LaunchPrefetch::finish()
{
    // A second call does nothing, so the list is written once.
    if (m_finished)
        return;
    m_finished = true;
    // Closed before the list is written, so the workers stop while the file is saved.
    m_shared->close();
    platform::launchlist::write(m_listPath, m_noted, QStringLiteral("launch list"));
}
