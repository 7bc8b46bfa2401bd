#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <optional>

namespace server {

// What a route handler answers. Envelope replies keep their parts apart until they are sent, so
// the per-route switches (empty data, error code) can rewrite them.
class ServerReply {
public:
    // {"code": code, "msg": msg, "data": data}, HTTP 200.
    static ServerReply envelope(int code, const QString &msg, const QJsonValue &data);
    // Any JSON document sent as it is (not wrapped), HTTP 200.
    static ServerReply json(const QJsonValue &document);
    // Bytes with a content type (images, text).
    static ServerReply raw(const QByteArray &body, const QString &contentType, int httpStatus = 200);
    // A bare HTTP status with a short plain-text body.
    static ServerReply httpError(int httpStatus, const QString &text = {});

    int httpStatus() const { return m_httpStatus; }
    ServerReply &setHttpStatus(int status);
    ServerReply &addHeader(const QString &name, const QString &value);
    const QList<QPair<QString, QString>> &headers() const { return m_headers; }

    bool isEnvelope() const { return m_isEnvelope; }
    bool isJson() const { return m_json.has_value(); }
    int code() const { return m_code; }
    QString msg() const { return m_msg; }
    // The envelope's data, or the whole JSON document of a json() reply.
    QJsonValue data() const;
    // Replaces the envelope's data (or the whole JSON document); raw replies: ignored.
    void setData(const QJsonValue &data);
    void setCode(int code, const QString &msg);

    QString contentType() const;
    QByteArray body() const;

private:
    int m_httpStatus { 200 };
    QString m_contentType;
    QByteArray m_raw;
    std::optional<QJsonValue> m_json;
    bool m_isEnvelope { false };
    int m_code { 0 };
    QString m_msg;
    QList<QPair<QString, QString>> m_headers;
};

// {"code":0,"msg":"","data":data}
ServerReply ok(const QJsonValue &data = QJsonObject());
// {"code":code,"msg":msg,"data":data}; HTTP 200, as the content server reports failures.
ServerReply error(int code, const QString &msg, const QJsonValue &data = QJsonObject());

} // namespace server
