#include "RouteRegistry.h"

#include <QtCore/QJsonObject>

namespace server {

// Answers as soon as the server listens: the run script and the tests wait for it.
BV_ROUTE("GET", "/health")(ServerRequest &, ServerState &)
{
    return ok(QJsonObject { { QStringLiteral("status"), QStringLiteral("ok") } });
}

} // namespace server
