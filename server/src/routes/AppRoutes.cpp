#include "RouteRegistry.h"

#include <QtCore/QJsonObject>

namespace server {
namespace {

// The latest build of the app; a test may raise it with state().setValue("app", "latestBuild", ..).
qint64 latestBuild(const ServerState &state)
{
    const QJsonValue value = state.value(QStringLiteral("app"), QStringLiteral("latestBuild"));
    return value.isUndefined() ? 1 : value.toInteger();
}

} // namespace

// Device registration: the device is kept under its per-install identifier with its push token.
BV_ROUTE("POST", "/mobile/register")(ServerRequest &request, ServerState &state)
{
    const QString device = request.param(QStringLiteral("deviceToken"));
    if (device.isEmpty() || request.param(QStringLiteral("appkey")).isEmpty())
        return error(1, QStringLiteral("参数错误"));
    QJsonObject record;
    for (const char *key : { "appid", "system", "types", "debug", "program_version", "program_name", "pushToken" })
        record.insert(QLatin1String(key), request.param(QLatin1String(key)));
    state.setValue(QStringLiteral("devices"), device, record);
    return ok(QJsonObject { { QStringLiteral("deviceToken"), device } });
}

// Launch statistics: counts launches and first installs.
BV_ROUTE("POST", "/brimvale/activate")(ServerRequest &request, ServerState &state)
{
    if (request.param(QStringLiteral("deviceToken")).isEmpty() || request.param(QStringLiteral("app_id")).isEmpty())
        return error(1, QStringLiteral("参数错误"));
    const bool install = request.param(QStringLiteral("install")) == QLatin1String("1");
    state.update(QStringLiteral("launches"), [install](QJsonObject &area) {
        area.insert(QStringLiteral("launches"), area.value(QStringLiteral("launches")).toInteger() + 1);
        if (install)
            area.insert(QStringLiteral("installs"), area.value(QStringLiteral("installs")).toInteger() + 1);
    });
    return ok();
}

// Version check: up to date ("isLastVersion" present) unless a newer build is set.
BV_ROUTE("GET", "/app/([^/]+)/checkupdate")(ServerRequest &request, ServerState &state)
{
    const qint64 current = request.param(QStringLiteral("currentVersion")).toLongLong();
    const qint64 latest = latestBuild(state);
    if (current >= latest)
        return ok(QJsonObject { { QStringLiteral("isLastVersion"), true } });
    return ok(QJsonObject { { QStringLiteral("version"), QString::number(latest) },
                            { QStringLiteral("downloadUrl"),
                              request.baseUrl + QStringLiteral("/app/") + request.pathParam(1) + QStringLiteral("/download") } });
}

} // namespace server
