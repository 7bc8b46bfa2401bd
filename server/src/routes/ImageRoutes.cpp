#include "RouteRegistry.h"
#include "SampleImages.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeDatabase>

namespace server {

// Pictures for the image downloader and the cells: files under data/images/ first, else a
// drawing made on request (see SampleImages for the names it answers).
BV_ROUTE("GET", "/images/(.+)")(ServerRequest &request, ServerState &)
{
    const QString name = QDir::cleanPath(request.pathParam(1));
    if (name == QLatin1String("..") || name.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(name))
        return ServerReply::httpError(404, QStringLiteral("no image %1").arg(name));
    const QString path = request.dataFile(QStringLiteral("images/") + name);
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QString type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
            return ServerReply::raw(file.readAll(), type);
        }
    }
    if (const std::optional<SampleImages::Image> image = SampleImages::image(name))
        return ServerReply::raw(image->bytes, image->contentType);
    return ServerReply::httpError(404, QStringLiteral("no image %1").arg(name));
}

// Members' avatars as their records name them ("avatar/", the year folder, "m<memberId>.png"),
// with the "<w>x<h>/" segment the image address rule puts after "avatar/": a head-and-shoulders
// drawing at that size (120 points a side without one, one missing side square), the member id
// picking its colours, so each member keeps one face at every size.
BV_ROUTE("GET", "/images/avatar/(?:(\\d{0,4})x(\\d{0,4})/)?(?:\\d{4}/)?m(\\d{1,12})\\.png")(ServerRequest &request, ServerState &)
{
    int width = request.pathParam(1).toInt();
    int height = request.pathParam(2).toInt();
    if (width <= 0 && height <= 0)
        width = height = 120;
    else if (width <= 0)
        width = height;
    else if (height <= 0)
        height = width;
    const int variant = int(request.pathParam(3).right(2).toInt() % 100);
    const QString name = QStringLiteral("generated/avatar-%1x%2-%3.png").arg(width).arg(height).arg(variant);
    if (const std::optional<SampleImages::Image> image = SampleImages::image(name))
        return ServerReply::raw(image->bytes, image->contentType);
    return ServerReply::httpError(404, QStringLiteral("no image %1").arg(request.path));
}

} // namespace server
