#include "core/net/BVHttpTool.h"

#include "core/net/UrlCoding.h"
#include "platform/Json.h"
#include "platform/Paths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QUuid>
#include <QtNetwork/QHttpMultiPart>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

QByteArray quoted(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + bytes + '"';
}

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

BVHttpTool::RawSuccess enveloped(const BVHttpTool::Success &success, const BVHttpTool::Failure &failure)
{
    return [success, failure](const QJsonValue &reply) {
        BVHttpTool::handleSuccessResultWithSuccessBlock(success, failure, reply);
    };
}

BVHttpTool::RawFailure classified(const BVHttpTool::Failure &failure)
{
    return [failure](const HttpError &error) {
        BVHttpTool::handleFailureResultWithFailureBlock(failure, error);
    };
}

// The JSON reply of a finished transfer, or the error that ended it.
QJsonValue replyOf(const HttpResponse &response, const HttpError &transportError, HttpError *error)
{
    if (transportError.isError()) {
        *error = transportError;
        return {};
    }
    return HttpTransfer::parseJson(response, HttpTransfer::jsonMediaTypes(), error);
}

} // namespace

void BVFormData::addFormDataWithData(const QByteArray &data, const QString &name,
                                     const QString &filename, const QString &mimeType)
{
    m_dataModels.append({ data, name, filename, mimeType });
}

void BVHttpTool::send(HttpCall call, RawSuccess success, RawFailure failure)
{
    HttpTransfer::shared().send(std::move(call), [success, failure](const HttpResponse &response,
                                                                    const HttpError &transportError) {
        HttpError error;
        const QJsonValue reply = replyOf(response, transportError, &error);
        if (error.isError()) {
            if (failure)
                failure(error);
        } else if (success) {
            success(reply);
        }
    });
}

RequestHandle BVHttpTool::request(const QString &method, const QString &url, const QJsonObject &parameters,
                                  ReplyRule rule, ReplyHandler handler)
{
    const QByteArray verb = method == QLatin1String("GET") ? QByteArrayLiteral("GET") : QByteArrayLiteral("POST");
    return HttpTransfer::shared().start(makeCall(verb, url, parameters),
                                        [rule, handler = std::move(handler)](const HttpResponse &response,
                                                                             const HttpError &transportError) {
                                            HttpError error;
                                            const QJsonValue reply = replyOf(response, transportError, &error);
                                            if (handler)
                                                handler(error.isError() ? ReplyEnvelope() : ReplyEnvelope::read(reply, rule),
                                                        error);
                                        });
}

void BVHttpTool::get(const QString &url, Success success, Failure failure)
{
    get(url, QJsonObject(), std::move(success), std::move(failure));
}

void BVHttpTool::get(const QString &url, const QJsonObject &parameters, Success success,
                     Failure failure)
{
    send(makeCall("GET", url, parameters), enveloped(success, failure), classified(failure));
}

void BVHttpTool::get(const QString &url, const QJsonObject &parameters, const Headers &headers,
                     RawSuccess success, RawFailure failure)
{
    HttpCall call = makeCall("GET", url, parameters);
    addHeaders(call, headers);
    send(std::move(call), std::move(success), std::move(failure));
}

void BVHttpTool::post(const QString &url, Success success, Failure failure)
{
    post(url, QJsonObject(), std::move(success), std::move(failure));
}

void BVHttpTool::post(const QString &url, const QJsonObject &parameters, Success success,
                      Failure failure)
{
    send(makeCall("POST", url, parameters), enveloped(success, failure), classified(failure));
}

void BVHttpTool::post(const QString &url, const QJsonObject &parameters, const Headers &headers,
                      RawSuccess success, RawFailure failure)
{
    HttpCall call = makeCall("POST", url, parameters);
    addHeaders(call, headers);
    send(std::move(call), std::move(success), std::move(failure));
}

void BVHttpTool::post(const QString &url, const QJsonObject &parameters,
                      FormDataBuilder fileparams, Success success, Failure failure)
{
    post(url, parameters, std::move(fileparams), UploadProgress(), std::move(success),
         std::move(failure));
}

void BVHttpTool::post(const QString &url, const QJsonObject &parameters,
                      FormDataBuilder fileparams, UploadProgress process, Success success,
                      Failure failure)
{
    BVFormData formData;
    if (fileparams)
        fileparams(formData);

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
        auto previous = std::make_shared<qint64>(0);
        call.uploadProgress = [process, previous](qint64 sent, qint64 total) {
            process(sent - *previous, sent, total);
            *previous = sent;
        };
    }
    send(std::move(call), enveloped(success, failure), classified(failure));
}

void BVHttpTool::download(const QString &url, Destination destinationPath, DownloadProgress process,
                          Success success, Failure failure)
{
    QDir().mkpath(platform::Paths::tmp());
    const QString temporary = platform::Paths::tmp() + QStringLiteral("/download-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces);
    HttpCall call;
    call.method = "GET";
    call.url = UrlCoding::urlFromText(url);
    call.downloadPath = temporary;
    call.downloadProgress = process;
    HttpTransfer::shared().send(std::move(call), [=](const HttpResponse &response,
                                                    const HttpError &transportError) {
        HttpError error = transportError;
        if (!error.isError() && (response.statusCode < 200 || response.statusCode > 299)) {
            error = { HttpError::httpDomain(), response.statusCode,
                      QStringLiteral("Request failed: status %1").arg(response.statusCode) };
        }
        if (error.isError()) {
            QFile::remove(temporary);
            handleFailureResultWithFailureBlock(failure, error);
            return;
        }
        QString destination = destinationPath ? destinationPath(temporary, response) : QString();
        if (destination.isEmpty()) {
            destination = temporary;
        } else if (destination != temporary) {
            // rename(2) replaces the old file in one step; it stays as it was when this fails.
            if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(destination).constData()) != 0) {
                QFile::remove(temporary);
                handleFailureResultWithFailureBlock(
                    failure, { HttpError::networkDomain(), HttpError::kUnknown,
                               QStringLiteral("The downloaded file could not be moved.") });
                return;
            }
        }
        handleSuccessResultWithSuccessBlock(success, failure, QJsonValue(destination));
    });
}

void BVHttpTool::handleSuccessResultWithSuccessBlock(const Success &success, const Failure &failure,
                                                     const QJsonValue &data)
{
    const ReplyEnvelope reply = ReplyEnvelope::read(data, ReplyRule::RequestTool);
    if (reply.isServerError()) {
        // A code beyond what an int holds stays a refusal: the nearest int end is passed on.
        if (failure)
            failure(int(std::clamp<qint64>(reply.code, std::numeric_limits<int>::min(),
                                           std::numeric_limits<int>::max())),
                    reply.msg);
        return;
    }
    if (success)
        success(0, reply.msg, reply.data);
}

void BVHttpTool::handleFailureResultWithFailureBlock(const Failure &failure, const HttpError &error)
{
    const int type = typeOfError(error);
    if (failure)
        failure(type, messageOfType(type));
}

int BVHttpTool::typeOfError(const HttpError &error)
{
    if (error.isHttpStatus())
        return typeOfCode(error.code);
    if (error.code == HttpError::kTimedOut)
        return TimeoutError;
    return NetworkError;
}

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
