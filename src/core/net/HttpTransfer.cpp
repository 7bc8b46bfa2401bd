/*
 * Runs every transfer on one QNetworkAccessManager. start keeps a PendingTransfer that is shared
 * by the reply's readyRead and finished callbacks and by the time-out, while the returned handle
 * holds only a weak reference to it. The first of finished, a cancel or the offline path sets
 * done, so the completion runs at most once; the time-out only aborts and leaves the report to
 * finishReply. Downloads stream into an AtomicFile that is committed only when the body is whole.
 */
#include "core/net/HttpTransfer.h"

#include "platform/device/Reachability.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/AtomicFile.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QHttpMultiPart>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <memory>

namespace {

// The client-wide time-out in seconds, used by any call whose own timeout is 0 or less.
double s_timeout = 60.0;

struct PendingTransfer {
    QPointer<QNetworkReply> reply;
    HttpTransfer::Completion completion;
    platform::ScheduledHandle timeoutHandle;
    std::unique_ptr<platform::AtomicFile> file;
    qint64 received { 0 };
    HttpCall call;
    bool done { false };
    bool timedOut { false };

    // Setting done first makes later calls return at once; moving the completion out releases what
    // it captured once it has run.
    void finish(const HttpResponse &response, const HttpError &error)
    {
        if (done)
            return;
        done = true;
        timeoutHandle.cancel();
        auto completionCopy = std::move(completion);
        if (completionCopy)
            completionCopy(response, error);
    }
};

// Qt's codes fold into the few that callers classify: HostNotFoundError becomes kCannotConnect,
// and anything unlisted, such as an SSL failure, becomes kUnknown, keeping Qt's description.
HttpError transportError(QNetworkReply::NetworkError code, const QString &description)
{
    int mapped = HttpError::kUnknown;
    switch (code) {
    case QNetworkReply::TimeoutError:
        mapped = HttpError::kTimedOut;
        break;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::RemoteHostClosedError:
        mapped = HttpError::kCannotConnect;
        break;
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        mapped = HttpError::kNotConnected;
        break;
    case QNetworkReply::OperationCanceledError:
        mapped = HttpError::kCancelled;
        break;
    default:
        break;
    }
    return { HttpError::networkDomain(), mapped, description };
}

QByteArray mediaTypeOf(const QNetworkReply *reply)
{
    // "Application/JSON; charset=utf-8" becomes "application/json"; a reply without the header
    // gives an empty type.
    QByteArray type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const int semicolon = type.indexOf(';');
    if (semicolon >= 0)
        type.truncate(semicolon);
    return type.trimmed().toLower();
}

// Sends `call` on `manager`; a multipart body goes to the reply.
QNetworkReply *sendCall(QNetworkAccessManager &manager, HttpCall &call)
{
    QNetworkRequest request(call.url);
    // Redirects are followed, except from HTTPS to HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    for (const auto &header : std::as_const(call.headers))
        request.setRawHeader(header.first, header.second);
    if (!call.contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, call.contentType);

    QNetworkReply *reply = nullptr;
    // Re-parenting ties the multipart's lifetime to its reply; nulling it in the call leaves no
    // second owner.
    if (call.multipart) {
        reply = manager.sendCustomRequest(request, call.method, call.multipart);
        call.multipart->setParent(reply);
        call.multipart = nullptr;
    } else if (call.method == "GET") {
        reply = manager.get(request);
    } else if (call.method == "POST") {
        reply = manager.post(request, call.body);
    } else {
        reply = manager.sendCustomRequest(request, call.method, call.body);
    }
    return reply;
}

// Completes `pending` with its finished `reply`: the body, or the file moved into place when
// whole, and the error of a time-out, a transport failure or a body cut short.
void finishReply(PendingTransfer &pending, QNetworkReply *reply, const QString &downloadPath)
{
    // deleteLater keeps the reply valid until control returns to the event loop.
    reply->deleteLater();
    HttpResponse response;
    response.url = reply->url();
    response.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.mediaType = mediaTypeOf(reply);
    // An aborted reply is closed; reading it would only complain.
    const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
    std::optional<platform::AtomicFile::Error> writeError;
    bool cutShort = false;
    if (pending.file) {
        pending.received += rest.size();
        pending.file->write(rest);
        cutShort = !HttpTransfer::isWholeBody(reply, pending.received);
        // Only a whole, untimed-out body is committed; otherwise the partial file is dropped.
        if (pending.timedOut || cutShort)
            pending.file->cancel();
        else if ((writeError = pending.file->commit()))
            platform::Log::line(writeError->description());
        else
            response.filePath = downloadPath;
    } else {
        response.body = rest;
        response.wholeBody = HttpTransfer::isWholeBody(reply, rest.size());
    }
    HttpError error;
    // A time-out wins over the abort it caused. A Qt error counts as a transport failure only when
    // no HTTP status arrived, so a 404 reaches the caller as a response. A cut-short body comes
    // next, then a download file that never opened or did not commit.
    if (pending.timedOut) {
        error = { HttpError::networkDomain(), HttpError::kTimedOut,
                  QStringLiteral("The request timed out.") };
    } else if (reply->error() != QNetworkReply::NoError && response.statusCode == 0) {
        error = transportError(reply->error(), reply->errorString());
    } else if (cutShort) {
        error = { HttpError::networkDomain(), HttpError::kCannotConnect,
                  QStringLiteral("The network connection was lost.") };
    } else if (!downloadPath.isEmpty() && (!pending.file || writeError)) {
        error = { HttpError::networkDomain(), HttpError::kUnknown,
                  QStringLiteral("The downloaded file could not be written.") };
    }
    pending.finish(response, error);
}

} // namespace

HttpTransfer &HttpTransfer::shared()
{
    static HttpTransfer *s_shared = new HttpTransfer();
    return *s_shared;
}

HttpTransfer::HttpTransfer()
    : m_manager(new QNetworkAccessManager(this))
{
}

double HttpTransfer::timeout()
{
    return s_timeout;
}

void HttpTransfer::setTimeout(double seconds)
{
    s_timeout = seconds;
}

QStringList HttpTransfer::jsonMediaTypes()
{
    return { QStringLiteral("application/json"), QStringLiteral("text/json"),
             QStringLiteral("text/javascript") };
}

RequestHandle HttpTransfer::start(HttpCall call, Completion completion)
{
    auto pending = std::make_shared<PendingTransfer>();
    pending->completion = std::move(completion);
    // The weak reference keeps a late cancel harmless. Done is set and the completion cleared
    // before the abort, so the finished signal it raises finds finish already done.
    RequestHandle handle([weak = std::weak_ptr<PendingTransfer>(pending)] {
        const std::shared_ptr<PendingTransfer> transfer = weak.lock();
        if (!transfer || transfer->done)
            return;
        transfer->done = true;
        transfer->completion = {};
        transfer->timeoutHandle.cancel();
        if (transfer->file) {
            transfer->file->cancel();
            transfer->file.reset();
        }
        if (transfer->reply)
            transfer->reply->abort();
    });

    // When offline, nothing is sent: the multipart is freed because no reply will own it, and the
    // kNotConnected completion is posted so that it runs after start returns.
    if (platform::Reachability::shared().status() == platform::Reachability::Status::NotReachable) {
        delete call.multipart;
        call.multipart = nullptr;
        HttpResponse response;
        response.url = call.url;
        const HttpError error { HttpError::networkDomain(), HttpError::kNotConnected,
                                QStringLiteral("The Internet connection appears to be offline.") };
        platform::Scheduler::instance().post([pending, response, error] {
            pending->finish(response, error);
        });
        return handle;
    }

    QNetworkReply *reply = sendCall(*m_manager, call);
    pending->reply = reply;

    if (!call.downloadPath.isEmpty()) {
        // The file appears only once the whole body is in it.
        pending->file = std::make_unique<platform::AtomicFile>(call.downloadPath);
        // A truthy result from open() drops the file, and finishReply then reports that the
        // download could not be written.
        if (pending->file->open())
            pending->file.reset();
        connect(reply, &QNetworkReply::readyRead, reply, [pending] {
            // Chunks go to the file as they arrive rather than piling up in the reply; the isOpen
            // check skips a reply that was already aborted.
            if (pending->file && pending->reply && pending->reply->isOpen()) {
                const QByteArray chunk = pending->reply->readAll();
                pending->received += chunk.size();
                pending->file->write(chunk);
            }
        });
    }
    if (call.uploadProgress)
        connect(reply, &QNetworkReply::uploadProgress, reply, call.uploadProgress);
    if (call.downloadProgress)
        connect(reply, &QNetworkReply::downloadProgress, reply, call.downloadProgress);

    const QString downloadPath = call.downloadPath;
    connect(reply, &QNetworkReply::finished, reply, [pending, reply, downloadPath] {
        finishReply(*pending, reply, downloadPath);
    });

    // A call timeout of 0 uses s_timeout (60 seconds unless setTimeout changed it); a timeout of
    // 15 uses 15.
    const double seconds = call.timeout > 0 ? call.timeout : s_timeout;
    pending->timeoutHandle = platform::Scheduler::instance().after(seconds, [pending] {
        // A timer firing after completion does nothing; otherwise, it marks the time-out and
        // aborts, leaving finishReply to report kTimedOut.
        if (pending->done || !pending->reply)
            return;
        pending->timedOut = true;
        pending->reply->abort();
    });
    return handle;
}

QJsonValue HttpTransfer::parseJson(const HttpResponse &response, const QStringList &acceptedTypes,
                                   HttpError *error)
{
    // The status is checked first, so a 500 with a JSON body is still error 500, and a 204 with no
    // body gives Undefined without an error.
    if (response.statusCode < 200 || response.statusCode > 299) {
        if (error) {
            *error = { HttpError::httpDomain(), response.statusCode,
                       QStringLiteral("Request failed: status %1").arg(response.statusCode) };
        }
        return QJsonValue(QJsonValue::Undefined);
    }
    if (response.body.trimmed().isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    // Matching is exact, so a non-empty body without a Content-Type is rejected.
    if (!acceptedTypes.contains(QString::fromLatin1(response.mediaType))) {
        if (error) {
            *error = { HttpError::serializationDomain(), HttpError::kCannotDecodeContent,
                       QStringLiteral("Request failed: unacceptable content-type: %1")
                           .arg(QString::fromLatin1(response.mediaType)) };
        }
        return QJsonValue(QJsonValue::Undefined);
    }
    // Wrapping the body in an array lets bare values (a number, a text) parse as well.
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson('[' + response.body + ']', &parseError);
    // Body "42" parses as [42] and gives 42, while "1,2" parses as two elements and is rejected.
    if (parseError.error != QJsonParseError::NoError || document.array().size() != 1) {
        if (error) {
            *error = { HttpError::serializationDomain(), HttpError::kCannotParseJson,
                       QStringLiteral("The reply is not valid JSON.") };
        }
        return QJsonValue(QJsonValue::Undefined);
    }
    return document.array().first();
}

bool HttpTransfer::isWholeBody(QNetworkReply *reply, qint64 received)
{
    const int code = reply->error();
    // Qt's network (1-99), proxy (101-199) and protocol (301-399) errors mean the body is
    // incomplete; content (201-299) and server (401 and up) errors come with an HTTP status and
    // its full body.
    if (code != QNetworkReply::NoError && (code < 200 || (code >= 300 && code < 400)))
        return false;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // Without a Content-Length, any count is whole; 1000 declared and 600 received is cut short.
    return !length.isValid() || length.toLongLong() == received;
}
