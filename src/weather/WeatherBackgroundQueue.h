#pragma once

#include <QtGui/QImage>
#include <QtCore/QString>

#include <functional>

// The weather screen's background pictures: one download at a time on one serial queue, a
// single worker thread named "com.Tovo.myqueue". The worker fetches the address with its own network access and a
// time-out, decodes the picture, writes the data under the address and the PNG under the
// address + "BlurBackGroundImage" in the non-removable image cache, and hands the picture (a
// null image when none could be made) back to the main thread through the scheduler. It never
// touches a view.
class WeatherBackgroundQueue {
public:
    static inline const QString kQueueLabel = QStringLiteral("com.Tovo.myqueue");
    static constexpr int kTimeoutMs = 15000;
    // Replies larger than this are dropped.
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

    // `done` runs on the main thread; the caller guards it.
    static void load(const QString &address, std::function<void(const QImage &)> done);
    // Workers still running (tests wait for none before tearing down).
    static int runningCount();
    // Blocks the main thread until no worker runs or the time is up; whether none runs.
    static bool waitForIdle(int ms);

    // The worker's own step, on any thread: fetch, decode, store; a null image on failure.
    static QImage fetchAndStore(const QString &address);
};
