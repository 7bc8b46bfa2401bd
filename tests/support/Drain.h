#pragma once

#include "core/image/BVWebImageManager.h"
#include "core/net/HttpTransfer.h"

#include "platform/Scheduler.h"

#include "support/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

// The requests of the application's HTTP client and of the shared image manager still waiting
// for their reply.
inline int requestsInFlight()
{
    int count = 0;
    for (const QObject *client : { static_cast<QObject *>(HttpTransfer::shared().manager()),
                                   static_cast<QObject *>(&BVWebImageManager::sharedManager()) }) {
        for (const QNetworkReply *reply : client->findChildren<QNetworkReply *>())
            count += reply->isRunning() ? 1 : 0;
    }
    return count;
}

// Spins the event loop for network replies until the predicate holds, running what they post
// on the virtual clock (without moving it); false after `limitMs` of real time.
inline bool waitFor(const std::function<bool()> &predicate, int limitMs = 10000)
{
    return waitUntil(
        [&] {
            platform::Scheduler::instance().runPending();
            return predicate();
        },
        limitMs);
}

// The proof that nothing else happens: runs what is due now on the virtual clock (without moving
// it) and lets every request of those clients get its reply from the in-process sample server
// and be handled, again until neither is left. Real time passes only while requests are on their
// way; a request still unanswered after `limitMs` fails the test.
inline void drain(int limitMs = 10000)
{
    QDeadlineTimer deadline(limitMs);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        platform::Scheduler::instance().runPending();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (requestsInFlight() == 0)
            return;
        if (deadline.hasExpired()) {
            ADD_FAILURE() << requestsInFlight() << " request(s) still waiting for their reply";
            return;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
}

} // namespace testsupport
