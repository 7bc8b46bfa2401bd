/*
 * Posts Sina Weibo statuses, with or without a picture. Both routes call postStatus, which first
 * checks the token against the "tokens" written by the token exchange, then validates the text,
 * the coordinates and the picture. Checks run in a fixed order, so the first one that fails
 * decides the error. An accepted status takes an id from the state counter and is appended to the
 * area's "statuses" list in one update.
 */
#include "RouteRegistry.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

// Sina Weibo status posts played on loopback under /sina/open/2/statuses/: a status (and, for
// an upload, its picture) from a signed-in token is kept in the "sinaweibo" area's "statuses";
// the platform's refusals answer in its own error shape.

namespace server {
namespace {

const QString kArea = QStringLiteral("sinaweibo");

ServerReply refusal(const QString &error, int code, const QString &path)
{
    return ServerReply::json(QJsonObject { { QStringLiteral("error"), error },
                                           { QStringLiteral("error_code"), code },
                                           { QStringLiteral("request"), path } })
        .setHttpStatus(400);
}

// An empty value is accepted because coordinates are optional. Otherwise the text must parse as a
// number within ±limit; for example, "91" fails as a latitude (limit 90) but passes as a longitude
// (limit 180).
bool isCoordinate(const QString &text, double limit)
{
    if (text.isEmpty())
        return true;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && value >= -limit && value <= limit;
}

ServerReply postStatus(ServerRequest &request, ServerState &state, bool upload)
{
    const QString path = upload ? QStringLiteral("/2/statuses/upload.json") : QStringLiteral("/2/statuses/update.json");
    const QString token = request.param(QStringLiteral("access_token"));
    // An empty token skips the lookup entirely, so an empty key is never searched.
    const QJsonObject record = token.isEmpty()
        ? QJsonObject()
        : state.area(kArea).value(QStringLiteral("tokens")).toObject().value(token).toObject();
    if (record.isEmpty())
        return refusal(QStringLiteral("invalid_access_token"), 21332, path);
    const QString status = request.param(QStringLiteral("status"));
    if (status.trimmed().isEmpty())
        return refusal(QStringLiteral("content is null!"), 20008, path);
    // Links do not count towards the limit (the platform shortens them).
    QString counted = status;
    // Length is counted in UTF-16 units after links are removed from a copy. For example, 150
    // units containing a 20-unit link count as 130 and pass, and the stored text still keeps the
    // link.
    counted.remove(QRegularExpression(QStringLiteral("https?://\\S+")));
    if (counted.size() > 140)
        return refusal(QStringLiteral("Text too long, please input text less than 140 characters!"), 20012, path);
    const QString lat = request.param(QStringLiteral("lat"));
    const QString lon = request.param(QStringLiteral("long"));
    if (!isCoordinate(lat, 90) || !isCoordinate(lon, 180))
        return refusal(QStringLiteral("miss required parameter (lat/long)"), 10016, path);
    const UploadedFile *pic = request.file(QStringLiteral("pic"));
    // A plain update does not require a picture, but if one is attached it is still stored below.
    if (upload && (!pic || pic->content.isEmpty()))
        return refusal(QStringLiteral("miss required parameter (pic)"), 10016, path);

    // The id is drawn only after every check has passed, so refused posts never use up an id.
    const qint64 id = state.nextId(QStringLiteral("sinaweibo-status"));
    QJsonObject kept { { QStringLiteral("id"), id },
                       { QStringLiteral("text"), status },
                       { QStringLiteral("uid"), record.value(QStringLiteral("uid")) } };
    if (!lat.isEmpty())
        kept.insert(QStringLiteral("lat"), lat);
    if (!lon.isEmpty())
        kept.insert(QStringLiteral("long"), lon);
    if (pic) {
        kept.insert(QStringLiteral("pic_size"), qint64(pic->content.size()));
        kept.insert(QStringLiteral("pic_type"), pic->contentType);
        // The picture bytes are stored base64-encoded inside the JSON state.
        kept.insert(QStringLiteral("pic"), QString::fromLatin1(pic->content.toBase64()));
    }
    state.update(kArea, [&](QJsonObject &area) {
        QJsonArray statuses = area.value(QStringLiteral("statuses")).toArray();
        statuses.append(kept);
        area.insert(QStringLiteral("statuses"), statuses);
    });
    QJsonObject reply { { QStringLiteral("id"), id },
                        { QStringLiteral("idstr"), QString::number(id) },
                        { QStringLiteral("text"), status } };
    if (pic)
        reply.insert(QStringLiteral("thumbnail_pic"), request.baseUrl + QStringLiteral("/u/50/p/status-%1").arg(id));
    return ServerReply::json(reply);
}

} // namespace

BV_ROUTE("POST", "/sina/open/2/statuses/update.json")(ServerRequest &request, ServerState &state)
{
    return postStatus(request, state, false);
}

BV_ROUTE("POST", "/sina/open/2/statuses/upload.json")(ServerRequest &request, ServerState &state)
{
    return postStatus(request, state, true);
}

} // namespace server
