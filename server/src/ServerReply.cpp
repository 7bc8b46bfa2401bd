/*
 * Builds HTTP replies in three shapes: an envelope {"code","msg","data"}, a bare JSON document, or
 * raw bytes with their own content type. A set m_json marks a JSON reply and m_isEnvelope marks
 * the envelope form. body() and contentType() assemble the wire form only when asked, so setData
 * and setCode can still rewrite a reply after its handler built it. setCode turns any reply into
 * an envelope.
 */
#include "ServerReply.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace server {

namespace {

QByteArray jsonText(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // A bare value: wrap it in an array and take the element's text back out.
    QByteArray text = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    // Compact output has no whitespace, so only the brackets go. For example, the string "a"
    // becomes ["a"] and then the text "a".
    return text.mid(1, text.size() - 2);
}

} // namespace

ServerReply ServerReply::envelope(int code, const QString &msg, const QJsonValue &data)
{
    ServerReply reply;
    reply.m_isEnvelope = true;
    reply.m_code = code;
    reply.m_msg = msg;
    reply.m_json = data;
    return reply;
}

ServerReply ServerReply::json(const QJsonValue &document)
{
    ServerReply reply;
    reply.m_json = document;
    return reply;
}

ServerReply ServerReply::raw(const QByteArray &body, const QString &contentType, int httpStatus)
{
    ServerReply reply;
    reply.m_raw = body;
    reply.m_contentType = contentType;
    reply.m_httpStatus = httpStatus;
    return reply;
}

ServerReply ServerReply::httpError(int httpStatus, const QString &text)
{
    // An empty text gives a body such as "HTTP 404".
    const QString body = text.isEmpty() ? QStringLiteral("HTTP %1").arg(httpStatus) : text;
    return raw(body.toUtf8(), QStringLiteral("text/plain; charset=utf-8"), httpStatus);
}

ServerReply &ServerReply::setHttpStatus(int status)
{
    m_httpStatus = status;
    return *this;
}

ServerReply &ServerReply::addHeader(const QString &name, const QString &value)
{
    m_headers.append({ name, value });
    return *this;
}

QJsonValue ServerReply::data() const
{
    // Raw replies have no JSON, so they yield Undefined.
    return m_json.value_or(QJsonValue(QJsonValue::Undefined));
}

void ServerReply::setData(const QJsonValue &data)
{
    if (m_json)
        m_json = data;
}

void ServerReply::setCode(int code, const QString &msg)
{
    // A json() or raw reply becomes an envelope with an empty object as data. Its raw bytes and
    // content type are dropped so that body() and contentType() take the JSON path.
    if (!m_isEnvelope) {
        m_isEnvelope = true;
        m_json = QJsonObject();
        m_raw.clear();
        m_contentType.clear();
    }
    m_code = code;
    m_msg = msg;
}

QString ServerReply::contentType() const
{
    // JSON replies ignore any stored m_contentType.
    if (m_json)
        return QStringLiteral("application/json; charset=utf-8");
    return m_contentType;
}

QByteArray ServerReply::body() const
{
    if (!m_json)
        return m_raw;
    if (!m_isEnvelope)
        return jsonText(*m_json);
    QJsonObject envelope { { QStringLiteral("code"), m_code }, { QStringLiteral("msg"), m_msg } };
    // Undefined would drop the member; an envelope always carries data.
    envelope.insert(QStringLiteral("data"), m_json->isUndefined() ? QJsonValue() : *m_json);
    return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
}

ServerReply ok(const QJsonValue &data)
{
    // Code 0 with an empty msg is the success form.
    return ServerReply::envelope(0, QString(), data);
}

ServerReply error(int code, const QString &msg, const QJsonValue &data)
{
    return ServerReply::envelope(code, msg, data);
}

} // namespace server
