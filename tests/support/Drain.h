#pragma once

#include "core/image/BVWebImageManager.h"
#include "core/image/KWImageDownloader.h"
#include "core/net/HttpTransfer.h"

#include "platform/Scheduler.h"
#include "platform/ThreadHandoff.h"

#include "support/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QMutexLocker>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

// The requests of the application's HTTP client and of the shared image manager still waiting
// for their reply, but for those the server holds on purpose: each path of `held` stands for one
// request of that path.
inline int requestsInFlight(QStringList held = {})
{
    int count = 0;
    for (const QObject *client : { static_cast<QObject *>(HttpTransfer::shared().manager()),
                                   static_cast<QObject *>(&BVWebImageManager::sharedManager()) }) {
        for (const QNetworkReply *reply : client->findChildren<QNetworkReply *>()) {
            if (reply->isRunning() && !held.removeOne(reply->url().path()))
                ++count;
        }
    }
    return count;
}

// Whether an image downloader (which has a network client of its own) still has a download on
// its way or being decoded. Its completion counts itself out and posts its handler under the
// download lock, so once the lock is free the handler is on the scheduler.
inline bool isDownloading(KWImageDownloader &downloader)
{
    if (downloader.downloadOperationCount() > 0)
        return true;
    QMutexLocker lock(&downloader.downloadLock());
    return false;
}

// The proof that nothing else happens: runs what is due now on the virtual clock (without moving
// it) and lets every request of the HTTP client and the shared image manager get its reply from
// the in-process sample server and be handled, and every piece of work handed to a thread pool
// finish and post its result, until a whole turn of the loop and the scheduler starts nothing
// new. `busy` adds what only the test knows of (an image downloader of its own, say). `held`
// gives the paths of the requests the server holds on purpose until the virtual clock has moved:
// their replies are not waited for. Real time passes only while that work is under way; work
// still going after `limitMs` fails the test.
inline void drain(const std::function<bool()> &busy = {}, int limitMs = 10000,
                  const std::function<QStringList()> &held = {})
{
    const auto working = [&] {
        return requestsInFlight(held ? held() : QStringList()) > 0 || platform::poolWorkInFlight() > 0
            || (busy && busy());
    };
    QDeadlineTimer deadline(limitMs);
    for (;;) {
        const bool before = working();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        platform::Scheduler::instance().runPending();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Idle before the turn (so what had finished posted its results, which the turn ran)
        // and idle after it (so the turn started nothing).
        if (!before && !working())
            return;
        if (deadline.hasExpired()) {
            ADD_FAILURE() << requestsInFlight() << " request(s) still waiting for their reply, "
                          << platform::poolWorkInFlight() << " piece(s) of work on a thread pool";
            return;
        }
        if (before)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
}

} // namespace testsupport
