#pragma once

#include "core/net/HttpTransfer.h"

#include "platform/runtime/Scheduler.h"
#include "platform/runtime/ThreadHandoff.h"

#include "support/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

// The requests and picture downloads of the application's one HTTP client still waiting for
// their reply, but for those the server holds on purpose: each path of `held` stands for one
// request of that path.
inline int requestsInFlight(QStringList held = {})
{
    int count = 0;
    for (const QNetworkReply *reply : HttpTransfer::shared().manager()->findChildren<QNetworkReply *>()) {
        if (reply->isRunning() && !held.removeOne(reply->url().path()))
            ++count;
    }
    return count;
}

// The proof that nothing else happens: runs what is due now on the virtual clock (without moving
// it) and lets every request and picture download of the HTTP client get its reply from the
// in-process sample server and be handled, and every piece of work handed to a thread pool (a
// picture's decoding among them) finish and post its result, until a whole turn of the loop and
// the scheduler starts nothing new. `busy` adds what only the test knows of. `held` gives the
// paths of the requests the server holds on purpose until the virtual clock has moved: their
// replies are not waited for. Real time passes only while that work is under way; work still
// going after `limitMs` fails the test.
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
