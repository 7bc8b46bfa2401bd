#pragma once

#include "core/net/HttpTransfer.h"
#include "core/net/ReplyEnvelope.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <optional>

// One part of a multipart body.
struct BVDataModel {
    QByteArray data;
    QString name;
    QString filename;
    QString mimeType;
};

// The parts of a multipart body, in order.
class BVFormData {
public:
    void addFormDataWithData(const QByteArray &data, const QString &name, const QString &filename,
                             const QString &mimeType);
    QList<BVDataModel> multiFormDatas() const { return m_dataModels; }

private:
    QList<BVDataModel> m_dataModels;
};

// The request tool of the newer screens: each call sends one request and reads the reply
// envelope under ReplyRule::RequestTool. Server failures reach the failure callback with the
// server's code and message; transport failures with an error type and a fixed message:
//   1 "请求失败(0x1)" (HTTP status 400-505), 2 "请求超时(0x2)", 4 "无法访问网络,请打开网络连接(0x4)".
class BVHttpTool {
public:
    using Success = std::function<void(int code, const QString &msg, const QJsonValue &data)>;
    using Failure = std::function<void(int code, const QString &msg)>;
    using RawSuccess = std::function<void(const QJsonValue &reply)>;
    using RawFailure = std::function<void(const HttpError &error)>;
    using Headers = QMap<QString, QString>; // header name -> value
    using FormDataBuilder = std::function<void(BVFormData &)>;
    using UploadProgress = std::function<void(qint64 written, qint64 totalWritten, qint64 expected)>;
    using DownloadProgress = std::function<void(qint64 received, qint64 expected)>;
    // Where the downloaded file goes: (temporary file, response) -> final path.
    using Destination = std::function<QString(const QString &temporaryFile, const HttpResponse &)>;

    enum ErrorType { HttpStatusError = 1, TimeoutError = 2, NetworkError = 4 };

    // A GET or a form POST ("GET" exactly, else POST) held by the returned handle: cancelling or
    // destroying it aborts the transfer and `handler` never runs. The handler hears the reply
    // read under `rule`, or the error (typeOfError and messageOfType give the tool's texts).
    [[nodiscard]] static RequestHandle request(const QString &method, const QString &url,
                                               const QJsonObject &parameters, ReplyRule rule,
                                               ReplyHandler handler);

    static void get(const QString &url, Success success, Failure failure);
    static void get(const QString &url, const QJsonObject &parameters, Success success,
                    Failure failure);
    static void get(const QString &url, const QJsonObject &parameters, const Headers &headers,
                    RawSuccess success, RawFailure failure);
    static void post(const QString &url, Success success, Failure failure);
    static void post(const QString &url, const QJsonObject &parameters, Success success,
                     Failure failure);
    static void post(const QString &url, const QJsonObject &parameters, const Headers &headers,
                     RawSuccess success, RawFailure failure);
    static void post(const QString &url, const QJsonObject &parameters, FormDataBuilder fileparams,
                     Success success, Failure failure);
    static void post(const QString &url, const QJsonObject &parameters, FormDataBuilder fileparams,
                     UploadProgress process, Success success, Failure failure);
    static void download(const QString &url, Destination destinationPath, DownloadProgress process,
                         Success success, Failure failure);

    static void handleSuccessResultWithSuccessBlock(const Success &success, const Failure &failure,
                                                    const QJsonValue &data);
    static void handleFailureResultWithFailureBlock(const Failure &failure, const HttpError &error);
    static int typeOfCode(int code);
    static int typeOfError(const HttpError &error);
    static QString messageOfType(int type);

    // The host with the dictionary appended as a query ("?" or "&"), values unescaped.
    static QString urlFromHost(const QString &host, const QJsonObject &dic);

private:
    static void send(HttpCall call, RawSuccess success, RawFailure failure);
};
