#pragma once

#include "core/image/KWImageDecoder.h"
#include "core/net/HttpTransfer.h"
#include "core/net/RequestHandle.h"

#include <QtCore/QByteArray>
#include <QtCore/QUrl>

#include <functional>

// The one engine under the program's pictures; KWImageDownloader, BVWebImageManager, the
// weather's backgrounds and the photo browser's photos are its fronts. A picture comes from the
// device (a front's local step: its file or its cache) or else through the one HTTP client
// (HttpTransfer). Its bytes are decoded off the main thread, on the global thread pool (by the
// front's own decode step when it has one), where the front's store step keeps a whole
// downloaded picture, and the result comes back to the main thread through the scheduler.
class ImageEngine {
public:
    enum class Frames { First, All };

    struct Fetched {
        // Where the reply finally came from (the address asked for when none came).
        QUrl url;
        int statusCode { 0 };
        // The transfer's own failure (transport, time-out, cut short, too long); none for a reply
        // that came whole, whatever its status.
        HttpError error;
        // The body as it came, when the transfer itself succeeded.
        QByteArray body;
        // Empty when the body is not a picture.
        KWDecodedImage picture;
        // Whether the front's local step answered: no request was made.
        bool local { false };
        bool stored { false };

        bool isSuccessStatus() const { return statusCode >= 200 && statusCode <= 299; }
    };

    struct Fetch {
        QUrl url;
        // Seconds, on the scheduler's clock.
        double timeout { 30 };
        Frames frames { Frames::First };
        // A reply longer than this fails (0: no limit).
        qint64 mostBytes { 0 };
        // On the main thread, as the body comes in.
        std::function<void(qint64 received, qint64 expected)> progress;
        // On a worker, before any request: when the picture is on the device, fills `body` (or
        // `error` when it cannot be read) and answers true; no request is made then.
        std::function<bool(Fetched &)> local;
        // On a worker: decodes a body in place of `frames` (a photo fitted to its display box).
        std::function<KWDecodedImage(const QByteArray &)> decode;
        // On a worker, for a whole downloaded body that decodes as a whole picture: keeps it;
        // whether it was kept.
        std::function<bool(const Fetched &)> store;
    };

    using Done = std::function<void(const Fetched &)>;

    // Starts the download. `done` runs once, on the main thread, unless the handle is cancelled
    // or destroyed first. The handle may be let go of on any thread.
    static RequestHandle fetch(Fetch fetch, Done done);

    // The error of a reply longer than Fetch::mostBytes.
    static HttpError tooLongError();

    // Fetches started and not yet answered, cancelled or destroyed (tests and measurements).
    static int running();
};
