#pragma once

#include "core/net/HttpTransfer.h"
#include "core/net/ReplyEnvelope.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <functional>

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

// The request tool of the newer screens. Every request is held: each call returns a RequestHandle
// whose cancellation or destruction aborts the transfer, and the handler then never runs. A reply
// is read as a ReplyEnvelope under the rule the caller names (ReplyRule::RequestTool is the tool's
// own); a failed transfer is classified by typeOfError, whose types have fixed texts:
//   1 "请求失败(0x1)" (HTTP status 400-505), 2 "请求超时(0x2)", 4 "无法访问网络,请打开网络连接(0x4)".
class BVHttpTool {
public:
    using Headers = QMap<QString, QString>; // header name -> value
    using FormDataBuilder = std::function<void(BVFormData &)>;
    using UploadProgress = std::function<void(qint64 written, qint64 totalWritten, qint64 expected)>;
    using DownloadProgress = std::function<void(qint64 received, qint64 expected)>;
    // Where the downloaded file goes: (temporary file, response) -> final path.
    using Destination = std::function<QString(const QString &temporaryFile, const HttpResponse &)>;
    // The end of a download, once: the file it went to, or the error that ended it.
    using Downloaded = std::function<void(const QString &file, const HttpError &error)>;

    enum ErrorType { HttpStatusError = 1, TimeoutError = 2, NetworkError = 4 };

    // A GET or a form POST ("GET" exactly, else POST), with `headers` set by name. The handler
    // hears the reply read under `rule`, or the error and an empty envelope.
    [[nodiscard]] static RequestHandle request(const QString &method, const QString &url,
                                               const QJsonObject &parameters, ReplyRule rule,
                                               ReplyHandler handler, const Headers &headers = {});
    // A multipart POST: the parameters as form fields, then every part `fileparams` adds to the
    // empty form data it is given, in order. `process` hears the bytes written.
    [[nodiscard]] static RequestHandle upload(const QString &url, const QJsonObject &parameters,
                                              FormDataBuilder fileparams, UploadProgress process,
                                              ReplyRule rule, ReplyHandler handler);
    // Downloads the address to a temporary file and moves it to the path `destinationPath` gives
    // (an empty path keeps the temporary file). A body cut short, an HTTP status outside 2xx or a
    // file that cannot be written or moved is an error, and a file already at the destination is
    // then left as it was.
    [[nodiscard]] static RequestHandle download(const QString &url, Destination destinationPath,
                                                DownloadProgress process, Downloaded done);

    static int typeOfCode(int code);
    static int typeOfError(const HttpError &error);
    static QString messageOfType(int type);

    // The host with the dictionary appended as a query ("?" or "&"), values unescaped.
    static QString urlFromHost(const QString &host, const QJsonObject &dic);
};
