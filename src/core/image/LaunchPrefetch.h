#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

#include <memory>

// The one list of what a launch shows before its splash goes, and its preparation by the next
// launch. Owned by the launch (AppDelegate) from the program's start until the splash goes.
//
// While it lives, the package images (UIImageExtend) and the pictures of the shared image cache
// (KWImageDownloader) that the launch shows are noted, in the order first shown; finish() saves
// them as the list (package images as "Images/<name>", pictures by their link, at most
// kMostEntries; a link that carries a secret stays out). start() decodes the last launch's list
// on workers, from the program's start, except the splash: the main thread needs it for the first
// frame sooner than a worker could have it decoded, so it is decoded once, there.
//
// The main thread never waits for a worker: takeImage() and takePicture() answer with what a
// worker has finished, once, or with nothing, and the caller then reads it itself as if nothing
// had been prepared. They look under a lock rather than being told through the scheduler because
// the launch's first frames are drawn before the main loop takes in what workers post.
class LaunchPrefetch {
public:
    static constexpr qsizetype kMostEntries = 64;
    static constexpr int kWorkers = 2;

    explicit LaunchPrefetch(const QString &listPath);
    ~LaunchPrefetch();
    LaunchPrefetch(const LaunchPrefetch &) = delete;
    LaunchPrefetch &operator=(const LaunchPrefetch &) = delete;

    // The launch's prefetch while it lives, to the main thread; nullptr elsewhere. The rest is
    // the main thread's.
    static LaunchPrefetch *current();

    // Decodes the entries of the list on kWorkers workers in its order, leaving out the package
    // image `decodedByCaller` (a file name under Images/, empty for none), which the main thread
    // reads itself. Returns the entries taken from the list: a line that is neither a package
    // image under Images/ nor an http(s) link is skipped.
    QStringList start(const QString &decodedByCaller);

    // Each is noted once, until finish().
    void noteImage(const QString &fileName);
    void notePicture(const QString &link);

    // The package image (by its file name under Images/, decoded from the file that is there
    // now) or the cached picture decoded ahead, once; a null image when none is ready.
    QImage takeImage(const QString &fileName);
    QImage takePicture(const QString &link);

    // The splash has gone: the list is saved (its file is written only when it changed), nothing
    // more is noted, and what was decoded ahead and not taken is dropped.
    void finish();

private:
    struct Shared;

    QString m_listPath;
    std::shared_ptr<Shared> m_shared;
    QStringList m_noted;
    bool m_finished { false };
};
