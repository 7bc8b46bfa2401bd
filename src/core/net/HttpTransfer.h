#pragma once

#include "core/net/RequestHandle.h"


#include <QtCore/QByteArray>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <functional>

class QHttpMultiPart;
class QNetworkAccessManager;

// What went wrong with a transfer. Transport errors carry the URL-loading codes callers classify
// (kTimedOut and the rest); a rejected HTTP status carries the status itself in the HTTP domain.
struct HttpError {
    static constexpr int kUnknown = -1;
    static constexpr int kCancelled = -999;
    static constexpr int kTimedOut = -1001;
    static constexpr int kCannotConnect = -1004;
    static constexpr int kNotConnected = -1009;
    static constexpr int kCannotDecodeContent = -1016;
    static constexpr int kCannotParseJson = 3840;

    static QString networkDomain() { return QStringLiteral("BVNetworkErrorDomain"); }
    static QString httpDomain() { return QStringLiteral("BVHTTPStatusErrorDomain"); }
    static QString serializationDomain() { return QStringLiteral("BVSerializationErrorDomain"); }

    QString domain;
    int code { 0 };
    QString description;

    bool isError() const { return !domain.isEmpty(); }
    bool isHttpStatus() const { return domain == httpDomain(); }
};

// What came back: the final URL, the status, the media type (lower case, no parameters) and the
// body (empty for downloads to a file). A body that came short of the length its reply said is
// not whole (isWholeBody()); a download to a file that came short fails instead.
struct HttpResponse {
    QUrl url;
    int statusCode { 0 };
    QByteArray mediaType;
    QByteArray body;
    bool wholeBody { true };
    QString filePath;
};

// One transfer: everything the request layer and the request tool need to send.
struct HttpCall {
    QByteArray method { "GET" };
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray contentType;
    QHttpMultiPart *multipart { nullptr }; // taken over by the transfer
    QString downloadPath;                  // when set, the body is written to this file
    std::function<void(qint64 sent, qint64 total)> uploadProgress;
    std::function<void(qint64 received, qint64 total)> downloadProgress;
    // Seconds before the transfer fails with kTimedOut; 0: the client's time-out.
    double timeout { 0 };
};

// The application's one HTTP client: a single QNetworkAccessManager on the main thread, under the
// requests and the picture downloads (ImageEngine) alike. Every transfer completes exactly once,
// on the main thread: with the reply, or with an error after a transport failure, the time-out
// (on the scheduler's clock), or at once when the device is offline.
class QNetworkReply;

class HttpTransfer : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(const HttpResponse &, const HttpError &)>;

    static HttpTransfer &shared();

    // Starts the transfer, held by the returned handle: cancelling or destroying it aborts the
    // transfer, and the completion of a cancelled transfer never runs.
    [[nodiscard]] RequestHandle start(HttpCall call, Completion completion);

    // 60 seconds unless changed (tests shorten it).
    static double timeout();
    static void setTimeout(double seconds);

    // Interprets a finished reply as JSON. The status must be 2xx and a non-empty body must be
    // of an accepted media type and parse (bare values allowed); an empty body gives Undefined.
    static QJsonValue parseJson(const HttpResponse &response, const QStringList &acceptedTypes,
                                HttpError *error);
    static QStringList jsonMediaTypes();

    // Whether a finished reply brought its whole body of `received` bytes: no network or
    // protocol error, and as many bytes as its Content-Length said (when it said any). The
    // content errors of an HTTP status come with a whole body.
    static bool isWholeBody(QNetworkReply *reply, qint64 received);

    QNetworkAccessManager *manager() const { return m_manager; }

private:
    HttpTransfer();
    QNetworkAccessManager *m_manager;
};
