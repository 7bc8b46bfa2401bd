/*
 * Gives the route handlers lookups over an already parsed request, and reads fixture files from
 * the data folder. Both dataFile and fixture resolve names through fixturePath, which returns ""
 * for any path it rejects.
 */
#include "ServerRequest.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>

namespace server {

namespace {

// Fixture names come from route files, but captures fill them in: keep every read inside the
// fixture folder.
QString fixturePath(const QString &dataDir, const QString &relativePath)
{
    if (relativePath.isEmpty() || QDir::isAbsolutePath(relativePath))
        return {};
    const QString cleaned = QDir::cleanPath(relativePath);
    // cleanPath folds "a/../../x" into "../x", so an escape hidden mid-path is caught here too.
    if (cleaned == QLatin1String("..") || cleaned.startsWith(QLatin1String("../")))
        return {};
    // canonicalFilePath is empty for a missing file and resolves symlinks. A link pointing outside
    // the folder then fails the prefix test. The added '/' stops a sibling such as "data2" from
    // matching the root "data".
    const QString root = QFileInfo(dataDir).canonicalFilePath();
    const QString file = QFileInfo(QDir(dataDir).filePath(cleaned)).canonicalFilePath();
    if (root.isEmpty() || file.isEmpty() || !file.startsWith(root + QLatin1Char('/')) || !QFileInfo(file).isFile())
        return {};
    return file;
}

} // namespace

QString ServerRequest::pathParam(int group) const
{
    // Group 1 maps to index 0; group 0 or one past the count yields "".
    return group >= 1 && group <= pathParams.size() ? pathParams.at(group - 1) : QString();
}

QString ServerRequest::param(const QString &name) const
{
    // A form field shadows a query parameter of the same name. With duplicates, QMultiMap::value
    // returns the most recently inserted one.
    if (form.contains(name))
        return form.value(name);
    return query.value(name);
}

bool ServerRequest::hasParam(const QString &name) const
{
    return form.contains(name) || query.contains(name);
}

QString ServerRequest::header(const QString &name) const
{
    // Headers are stored with lower-case names, so the lookup lowers the name too.
    return headers.value(name.toLower());
}

const UploadedFile *ServerRequest::file(const QString &partName) const
{
    for (const UploadedFile &part : files) {
        // The first part with that name wins. The pointer refers into files and stays valid only
        // while that list is unchanged.
        if (part.name == partName)
            return &part;
    }
    return nullptr;
}

QString ServerRequest::dataFile(const QString &relativePath) const
{
    return fixturePath(dataDir, relativePath);
}

QJsonValue ServerRequest::fixture(const QString &relativePath) const
{
    const QString path = fixturePath(dataDir, relativePath);
    if (path.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonValue(QJsonValue::Undefined);
    QByteArray text = file.readAll();
    // The substitution works on the raw bytes before parsing, so "{{base}}" may sit inside any
    // JSON string.
    text.replace("{{base}}", baseUrl.toUtf8());
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    // Anything not an array goes through object(), which is an empty object when the document
    // holds none.
    if (document.isArray())
        return document.array();
    return document.object();
}

} // namespace server
