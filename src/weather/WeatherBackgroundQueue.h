#pragma once

#include "core/net/RequestHandle.h"

#include <QtCore/QString>
#include <QtGui/QImage>

#include <functional>

// The weather screen's background pictures. A picture comes through the one picture engine
// (ImageEngine) with a time-out; off the main thread it is decoded and its data stored under the
// address and its PNG under the address + "BlurBackGroundImage" in the non-removable image
// cache; the picture (a null image when none could be made) comes back to the main thread
// through the scheduler. It never touches a view. The screen asks for one picture at a time and
// holds its download's handle.
class WeatherBackgroundQueue {
public:
    static constexpr double kTimeoutSeconds = 15;
    // Replies larger than this are dropped.
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

    // `done` runs on the main thread unless the returned handle is dropped or cancelled first.
    [[nodiscard]] static RequestHandle load(const QString &address, std::function<void(const QImage &)> done);
    // Pictures asked for whose `done` has not run yet.
    static int runningCount();
};
