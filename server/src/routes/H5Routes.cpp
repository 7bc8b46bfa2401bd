#include "RouteRegistry.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

namespace server {

// The H5 pages of the sample modules and lists, as UTF-8 with "{{base}}" made this server's
// address. Only names of the fixed character set are served.
BV_ROUTE("GET", "/h5/((?:[A-Za-z0-9_-]+/)?[A-Za-z0-9_.-]+\\.html)")(ServerRequest &request, ServerState &)
{
    const QString file = request.dataFile(QStringLiteral("h5/") + request.pathParam(1));
    QFile page(file);
    if (file.isEmpty() || !page.open(QIODevice::ReadOnly))
        return ServerReply::httpError(404, QStringLiteral("no page %1").arg(request.pathParam(1)));
    QByteArray html = page.readAll();
    html.replace("{{base}}", request.baseUrl.toUtf8());
    return ServerReply::raw(html, QStringLiteral("text/html; charset=utf-8"));
}

// The script interface's authorisation: the page address in "url" (escaped once) answers the
// fixture's record of its path on this host, {expire_in, apilist}; any other address is refused.
BV_ROUTE("GET", "/checkjssdkurl")(ServerRequest &request, ServerState &)
{
    const QUrl page(request.param(QStringLiteral("url")), QUrl::StrictMode);
    const QJsonObject records = request.fixture(QStringLiteral("h5/jssdk_records.json")).toObject();
    const QUrl base(request.baseUrl);
    const bool ours = page.isValid() && (page.scheme() == QLatin1String("http") || page.scheme() == QLatin1String("https"))
        && page.host() == base.host();
    const QJsonValue record = ours ? records.value(page.path()) : QJsonValue();
    if (!record.isObject())
        return error(1, QStringLiteral("URL未授权"));
    return ok(record);
}

} // namespace server
