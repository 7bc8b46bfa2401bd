/*
 * Sends the newer screens' requests through the held-request path. request builds a GET with a
 * query or a form-encoded POST, and upload builds a multipart POST of form fields followed by
 * caller-added file parts. download streams to a temporary file, and its completion moves that
 * file into place. Each builds an HttpCall and hands it to startHeldRequest or startHeldTransfer,
 * so the returned handle governs the transfer; the remaining functions map errors to three types
 * with fixed texts.
 */
#include "core/net/BVHttpTool.h"

#include "core/net/HeldRequest.h"
#include "core/net/UrlCoding.h"
#include "platform/storage/Json.h"
#include "platform/storage/Paths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QUuid>
#include <QtNetwork/QHttpMultiPart>

#include <cstdio>

namespace {

// Backslashes are escaped before quotes; in the other order, the backslash put in front of each
// quote would itself be doubled.
QByteArray quoted(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + bytes + '"';
}

// Only GET carries the parameters in the URL; any other verb sends them as a UTF-8 form body with
// its content type set.
HttpCall makeCall(const QByteArray &method, const QString &url, const QJsonObject &parameters)
{
    HttpCall call;
    call.method = method;
    if (method == "GET") {
        call.url = UrlCoding::appendQuery(UrlCoding::urlFromText(url), parameters);
    } else {
        call.url = UrlCoding::urlFromText(url);
        call.body = UrlCoding::formEncode(parameters);
        call.contentType = "application/x-www-form-urlencoded; charset=utf-8";
    }
    return call;
}

void addHeaders(HttpCall &call, const BVHttpTool::Headers &headers)
{
    for (auto it = headers.begin(); it != headers.end(); ++it)
        call.headers.append({ it.key().toUtf8(), it.value().toUtf8() });
}

} // namespace

void BVFormData::addFormDataWithData(const QByteArray &data, const QString &name,
                                     const QString &filename, const QString &mimeType)
{
    m_dataModels.append({ data, name, filename, mimeType });
}

RequestHandle BVHttpTool::request(const QString &method, const QString &url, const QJsonObject &parameters,
                                  ReplyRule rule, ReplyHandler handler, const Headers &headers)
{
    // Method text other than exactly "GET" ("get" included) is sent as POST.
    const QByteArray verb = method == QLatin1String("GET") ? QByteArrayLiteral("GET") : QByteArrayLiteral("POST");
    HttpCall call = makeCall(verb, url, parameters);
    addHeaders(call, headers);
    return startHeldRequest(std::move(call), HttpTransfer::jsonMediaTypes(), rule, std::move(handler));
}

RequestHandle BVHttpTool::upload(const QString &url, const QJsonObject &parameters, FormDataBuilder fileparams,
                                 UploadProgress process, ReplyRule rule, ReplyHandler handler)
{
    // The builder fills a form data that starts empty; without a builder, the body holds only the
    // parameter fields.
    BVFormData formData;
    if (fileparams)
        fileparams(formData);

    // The call takes this multipart over, so it is not deleted here.
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=" + quoted(it.key()));
        part.setBody(platform::json::textOrEmpty(it.value()).toUtf8());
        multipart->append(part);
    }
    for (const BVDataModel &model : formData.multiFormDatas()) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=" + quoted(model.name)
                                                     + "; filename=" + quoted(model.filename));
        part.setRawHeader("Content-Type", model.mimeType.toUtf8());
        part.setBody(model.data);
        multipart->append(part);
    }

    HttpCall call;
    call.method = "POST";
    call.url = UrlCoding::urlFromText(url);
    call.multipart = multipart;
    if (process) {
        // The transfer reports cumulative bytes, and the shared counter turns them into the
        // per-report delta: reports of 100 then 250 give process(100, 100, total), then
        // process(150, 250, total).
        auto previous = std::make_shared<qint64>(0);
        call.uploadProgress = [process, previous](qint64 sent, qint64 total) {
            process(sent - *previous, sent, total);
            *previous = sent;
        };
    }
    return startHeldRequest(std::move(call), HttpTransfer::jsonMediaTypes(), rule, std::move(handler));
}

RequestHandle BVHttpTool::download(const QString &url, Destination destinationPath, DownloadProgress process,
                                   Downloaded done)
{
    // A fresh UUID per call keeps two concurrent downloads from writing the same temporary file.
    QDir().mkpath(platform::Paths::tmp());
    const QString temporary = platform::Paths::tmp() + QStringLiteral("/download-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces);
    HttpCall call;
    call.method = "GET";
    call.url = UrlCoding::urlFromText(url);
    call.downloadPath = temporary;
    call.downloadProgress = std::move(process);
    auto completion = [temporary, destinationPath = std::move(destinationPath), done = std::move(done)](
                          const HttpResponse &response, const HttpError &transportError) {
        HttpError error = transportError;
        // A transport error is kept as it is; otherwise any status outside 200-299, such as 404,
        // becomes an HTTP-domain error carrying that status.
        if (!error.isError() && (response.statusCode < 200 || response.statusCode > 299)) {
            error = { HttpError::httpDomain(), response.statusCode,
                      QStringLiteral("Request failed: status %1").arg(response.statusCode) };
        }
        QString destination;
        if (!error.isError()) {
            destination = destinationPath ? destinationPath(temporary, response) : QString();
            // With no destination callback, or an empty path from it, the file stays at its
            // temporary path and that path is reported.
            if (destination.isEmpty()) {
                destination = temporary;
            } else if (destination != temporary
                       // rename(2) replaces the old file in one step; it stays as it was when this fails.
                       && ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(destination).constData()) != 0) {
                error = { HttpError::networkDomain(), HttpError::kUnknown,
                          QStringLiteral("The downloaded file could not be moved.") };
            }
        }
        // On any error the temporary file is removed and done gets an empty path, so the caller
        // never receives a partial or unmoved file.
        if (error.isError()) {
            QFile::remove(temporary);
            destination.clear();
        }
        if (done)
            done(destination, error);
    };
    return startHeldTransfer(std::move(call), std::move(completion));
}

int BVHttpTool::typeOfError(const HttpError &error)
{
    // An HTTP-status error is classified by its status: 404 gives HttpStatusError, while a 302
    // falls through to NetworkError.
    if (error.isHttpStatus())
        return typeOfCode(error.code);
    if (error.code == HttpError::kTimedOut)
        return TimeoutError;
    return NetworkError;
}

// Takes an HTTP status or an HttpError code: 400-505 are status errors, -1001 (kTimedOut) is a
// time-out, and anything else, such as 510 or kCancelled, is a network error.
int BVHttpTool::typeOfCode(int code)
{
    if (code >= 400 && code <= 505)
        return HttpStatusError;
    if (code == HttpError::kTimedOut)
        return TimeoutError;
    return NetworkError;
}

QString BVHttpTool::messageOfType(int type)
{
    switch (type) {
    case HttpStatusError:
        return QStringLiteral("请求失败(0x1)");
    case TimeoutError:
        return QStringLiteral("请求超时(0x2)");
    default:
        return QStringLiteral("无法访问网络,请打开网络连接(0x4)");
    }
}

// Keys come out in QJsonObject's sorted order and values are not escaped; for example, host
// "h?v=1" with {"b":"2","a":"1"} gives "h?v=1&a=1&b=2", the trailing '&' being chopped.
QString BVHttpTool::urlFromHost(const QString &host, const QJsonObject &dic)
{
    if (dic.isEmpty())
        return host;
    QString query;
    for (auto it = dic.begin(); it != dic.end(); ++it)
        query += it.key() + u'=' + platform::json::text(it.value()) + u'&';
    query.chop(1);
    return host + (host.contains(u'?') ? u'&' : u'?') + query;
}
