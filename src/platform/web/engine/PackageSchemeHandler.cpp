/*
 * Answers requests for the bvpkg scheme. requestStarted checks host and method, then serves
 * /Pages/<name> from the in-memory table kept by putPage and removePage, and any other path
 * through fileForPath, which maps it to a file inside one of the served folders. Each reply goes
 * to the engine as a QBuffer parented to the job, with a MIME type from the file suffix.
 * setFolders changes where later file requests look; built pages are unaffected.
 */
#include "PackageSchemeHandler.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtWebEngineCore/QWebEngineUrlRequestJob>

namespace web {
namespace {

QByteArray mimeTypeFor(const QString &name)
{
    // The suffix compare ignores case, e.g. "Logo.PNG" gives image/png; any unlisted suffix, or
    // none, gives octet-stream.
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return "text/html; charset=utf-8";
    if (suffix == QLatin1String("js"))
        return "application/javascript; charset=utf-8";
    if (suffix == QLatin1String("css"))
        return "text/css; charset=utf-8";
    if (suffix == QLatin1String("png"))
        return "image/png";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "image/jpeg";
    if (suffix == QLatin1String("gif"))
        return "image/gif";
    if (suffix == QLatin1String("svg"))
        return "image/svg+xml";
    // Cached pictures carry no suffix; the engine sniffs their format.
    return "application/octet-stream";
}

bool isPlainName(const QString &name)
{
    // A plain name is one path segment of letters, digits, _, @, . and -, without a leading dot:
    // "..", ".hidden" and "a/b" are refused, while "a..b" passes.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@.-]+$"));
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.startsWith(QLatin1Char('.')) && plain.match(name).hasMatch();
}

} // namespace

PackageSchemeHandler::PackageSchemeHandler(QString packageDir, QString imageCacheDir, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent), m_packageDir(std::move(packageDir)), m_imageCacheDir(std::move(imageCacheDir))
{
}

void PackageSchemeHandler::setFolders(const QString &packageDir, const QString &imageCacheDir)
{
    m_packageDir = packageDir;
    m_imageCacheDir = imageCacheDir;
}

QString PackageSchemeHandler::fileForPath(const QString &urlPath, const QString &packageDir,
                                          const QString &imageCacheDir)
{
    // "/Images/logo.png" splits into "", "Images", "logo.png". "/Images/sub/x.png" has four parts
    // and "Images/x.png" has a non-empty first part; both fail.
    const QStringList parts = urlPath.split(QLatin1Char('/'));
    // "/<folder>/<name>": exactly one plain name in one of the served folders.
    if (parts.size() != 3 || !parts[0].isEmpty() || !isPlainName(parts[2]))
        return {};
    QString folder;
    // Html and Images are subfolders of the package folder, while ImageCache is the cache folder
    // itself. An unset package folder or an unknown folder name leaves folder empty.
    if (parts[1] == QLatin1String("Html") || parts[1] == QLatin1String("Images"))
        folder = packageDir.isEmpty() ? QString() : QDir(packageDir).filePath(parts[1]);
    else if (parts[1] == QLatin1String("ImageCache"))
        folder = imageCacheDir;
    if (folder.isEmpty())
        return {};
    const QFileInfo file(QDir(folder).filePath(parts[2]));
    if (!file.isFile())
        return {};
    // A link inside a served folder must not lead out of it.
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath resolves links and is empty for a folder that does not exist. The added
    // slash keeps a sibling such as "ImagesOld" from matching "Images".
    const QString realFile = file.canonicalFilePath();
    if (realFolder.isEmpty() || !realFile.startsWith(realFolder + QLatin1Char('/')))
        return {};
    return realFile;
}

void PackageSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    // Any other host, or a method other than GET, fails as an invalid address.
    if (url.host() != QLatin1String("package") || job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::UrlInvalid);
        return;
    }
    const QString path = url.path(QUrl::FullyDecoded);
    QByteArray body;
    QByteArray mime;
    if (path.startsWith(QLatin1String("/Pages/"))) {
        // mid(7) drops "/Pages/"; the rest, including any further slashes, is the key.
        const QString name = path.mid(7);
        auto it = m_pages.constFind(name);
        if (it == m_pages.cend()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        body = it.value();
        mime = "text/html; charset=utf-8";
    } else {
        const QString file = fileForPath(path, m_packageDir, m_imageCacheDir);
        QFile in(file);
        // An empty result from fileForPath, or a file that cannot be opened, fails as not found.
        if (file.isEmpty() || !in.open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        body = in.readAll();
        mime = mimeTypeFor(file);
    }
    // The buffer is a child of the job and is freed with it.
    auto *buffer = new QBuffer(job);
    buffer->setData(body);
    buffer->open(QIODevice::ReadOnly);
    job->reply(mime, buffer);
}

void PackageSchemeHandler::putPage(const QString &name, const QByteArray &html)
{
    // A page put under an existing name replaces it.
    m_pages.insert(name, html);
}

void PackageSchemeHandler::removePage(const QString &name)
{
    m_pages.remove(name);
}

void FailingSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
}

} // namespace web
