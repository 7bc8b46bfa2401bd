#include "RouteRegistry.h"

#include <QtCore/QFile>
#include <QtCore/QMap>

namespace server {

// The sample media made at build time, by name from a fixed list. Players seek over HTTP, so a
// Range request is answered 206: the server library cuts the part and writes Content-Range
// (answering 200 there would send the part as if it were the whole file).
BV_ROUTE("GET", "/media/([A-Za-z0-9_.-]+)")(ServerRequest &request, ServerState &)
{
    static const QMap<QString, QString> s_types {
        { QStringLiteral("sample-4s.mp4"), QStringLiteral("video/mp4") },
        { QStringLiteral("sample-10s.m4a"), QStringLiteral("audio/mp4") },
    };
    const QString name = request.pathParam(1);
    if (!s_types.contains(name))
        return ServerReply::httpError(404, QStringLiteral("no media %1").arg(name));
    QFile file(QStringLiteral(BV_SAMPLE_MEDIA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return ServerReply::httpError(404, QStringLiteral("media %1 was not made (ffmpeg missing at build time)").arg(name));
    const bool ranged = !request.header(QStringLiteral("range")).isEmpty();
    ServerReply reply = ServerReply::raw(file.readAll(), s_types.value(name), ranged ? 206 : 200);
    reply.addHeader(QStringLiteral("Accept-Ranges"), QStringLiteral("bytes"));
    return reply;
}

} // namespace server
