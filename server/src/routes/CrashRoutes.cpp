#include "RouteRegistry.h"

#include <QtCore/QJsonObject>

namespace server {

// The crash-log service: one form POST per crash record, kept in the state area "crashlog"
// under its id, fields as received.
BV_ROUTE("POST", "/clientlog/save")(ServerRequest &request, ServerState &state)
{
    if (request.param(QStringLiteral("app_id")).isEmpty() || request.param(QStringLiteral("app_key")).isEmpty())
        return error(1, QStringLiteral("app_id and app_key are required"));
    QJsonObject record;
    for (const char *field : { "app_id", "app_key", "client_type", "log_title", "log", "device", "system",
                               "bundle_id", "version_code", "version_name", "screen", "extras" })
        record.insert(QLatin1String(field), request.param(QLatin1String(field)));
    const qint64 id = state.nextId(QStringLiteral("crashlog"));
    state.update(QStringLiteral("crashlog"), [&](QJsonObject &area) { area.insert(QString::number(id), record); });
    return ok(QJsonObject { { QStringLiteral("id"), id } });
}

} // namespace server
