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

} // namespace server
