#pragma once

#include "core/net/HttpTransfer.h"
#include "core/net/ReplyEnvelope.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <functional>
#include <memory>

// The shared HTTP client of the screens. It sends GET and POST requests and multipart uploads
// and reports the end of each exactly once, on the main thread. Every request is held: `request`
// and `upload` return a RequestHandle and hand the reply on already read as a ReplyEnvelope
// under the rule the caller names.
class KWRequest {
public:
    // Bytes transferred and expected; bound by a screen to its progress bar.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    enum class MediaMode { Multiple, Single };

    // Kind keys of a media dictionary. Each entry is a map {"key": field name, "value": the
    // bytes (single upload) or a list of byte arrays (multiple upload)}.
    static const QString imageMediaTypeKey;
    static const QString videoMediaTypeKey;
    static const QString audioMediaTypeKey;

    static KWRequest &sharedRequestInstance();
    // A separate instance with its own host and global parameters.
    static std::unique_ptr<KWRequest> initNewRequestInstance();
    static void configureGlobalHost(const QString &host,
                                    const std::optional<QJsonObject> &param = std::nullopt);

    QString globalHost() const { return m_globalHost; }
    void setGlobalHost(const QString &host) { m_globalHost = host; }
    QJsonObject globalParam() const { return m_globalParam; }
    void setGlobalParam(const QJsonObject &param) { m_globalParam = param; }
    QString userAgent() const { return m_userAgent; }

    // "GET" (exactly) sends a GET with the parameters in the query; anything else a form POST.
    // Cancelling or destroying the returned handle aborts the transfer and `handler` never runs.
    [[nodiscard]] RequestHandle request(const QString &file, const QString &method,
                                        const QJsonObject &parameters, ReplyRule rule,
                                        ReplyHandler handler);
    // A multipart POST of the parameters as form fields and the media dictionary's files (the
    // upload progress goes to `progress`), held and read the same way.
    [[nodiscard]] RequestHandle upload(const QString &file, const QJsonObject &parameters,
                                       const QVariantMap &medias, MediaMode mode, Progress progress,
                                       ReplyRule rule, ReplyHandler handler);

    // "k=v&k=v" unescaped, for the log line only.
    static QString parametersStringForGetMethod(const QJsonObject &parameters);

    // The reply media types accepted as JSON: the JSON types plus text/html and text/plain.
    static QStringList acceptedMediaTypes();

    KWRequest();

private:
    HttpCall requestCall(const QString &file, const QString &method, const QJsonObject &parameters) const;
    HttpCall uploadCall(const QString &file, const QJsonObject &parameters, const QVariantMap &medias,
                        MediaMode mode, Progress progress) const;
    QString urlText(const QString &file) const;
    QJsonObject mergedParameters(const QJsonObject &parameters) const;

    QString m_globalHost;
    QJsonObject m_globalParam;
    QString m_userAgent;
};
