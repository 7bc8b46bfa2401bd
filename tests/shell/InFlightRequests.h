#pragma once

#include "core/net/HttpTransfer.h"

#include "support/TestSupport.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <algorithm>

namespace shelltest {

// Spins the loop until every transfer started so far has delivered its reply. A test that ends
// with an exchange in flight would have the reply handled in the next test, against that
// test's home and settings.
inline bool finishRequestsInFlight(int limitMs = 10000)
{
    return testsupport::waitUntil(
        [] {
            const QList<QNetworkReply *> replies = HttpTransfer::shared().manager()->findChildren<QNetworkReply *>();
            return std::all_of(replies.begin(), replies.end(), [](const QNetworkReply *reply) { return reply->isFinished(); });
        },
        limitMs);
}

} // namespace shelltest
