#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QMultiMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace server {

// One file part of a multipart body (a part that carries a file name).
struct UploadedFile {
    QString name;
    QString filename;
    QString contentType;
    QByteArray content;

    qsizetype size() const { return content.size(); }
};

// A request as the route handlers and the request log see it.
struct ServerRequest {
    QString method;               // "GET", "POST", ... (HEAD is matched as GET)
    QString path;                 // percent-decoded, repeated slashes collapsed to one
    QString target;               // path and query exactly as sent
    QString route;                // the pattern that matched; empty when none did
    QStringList pathParams;       // the pattern's captures, in order
    QMultiMap<QString, QString> query;
    QMultiMap<QString, QString> form;   // url-encoded body fields and multipart parts without a file name
    QList<UploadedFile> files;          // multipart parts with a file name, ordered by part name
    QMap<QString, QString> headers;     // names in lower case
    QByteArray body;                    // raw body as received
    QDateTime receivedAt;               // real time, UTC

    QString baseUrl;              // "http://127.0.0.1:<port>" of the serving server
    QString dataDir;              // the fixture folder of the serving server

    // Captures counted from 1, like the pattern's groups; "" when absent.
    QString pathParam(int group) const;
    // A form field, else a query parameter of that name; "" when neither is present.
    QString param(const QString &name) const;
    bool hasParam(const QString &name) const;
    QString header(const QString &name) const;
    QString userAgent() const { return header(QStringLiteral("user-agent")); }
    const UploadedFile *file(const QString &partName) const;

    // <dataDir>/<relativePath> when that file exists inside the data folder, else "".
    QString dataFile(const QString &relativePath) const;

    // The fixture file <dataDir>/<relativePath> parsed as JSON, with every "{{base}}" replaced by
    // baseUrl first (so fixtures can point at this server's images whatever its port).
    // Undefined when the file is missing, not valid JSON, or the path leaves the folder.
    QJsonValue fixture(const QString &relativePath) const;
};

} // namespace server
