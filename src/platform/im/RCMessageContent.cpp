/*
 * Turns message contents into payload objects and back. Each kind's encode writes its own fields
 * and, when asked for the local form, its local file path. decode picks a kind by the kind name
 * together with that kind's key field, and otherwise falls back to a text holding the body. The
 * helpers read fields leniently, so a missing or mistyped field gives an empty or zero value.
 */
#include "platform/im/RCMessageContent.h"

#include <QtCore/QJsonDocument>

namespace platform::im {
namespace {

QString text(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

int number(const QJsonObject &object, const char *key)
{
    const double value = object.value(QLatin1String(key)).toDouble();
    return value > 0 && value < 1e9 ? int(value) : 0;
}

void putExtra(QJsonObject &object, const QString &extra)
{
    // An empty extra is left out, and decode reads the missing key back as an empty string, so
    // both forms give the same content.
    if (!extra.isEmpty())
        object.insert(QStringLiteral("extra"), extra);
}

} // namespace

QJsonObject RCTextMessage::encode(bool) const
{
    QJsonObject object { { QStringLiteral("content"), m_content } };
    putExtra(object, m_extra);
    return object;
}

QJsonObject RCImageMessage::encode(bool local) const
{
    QJsonObject object { { QStringLiteral("imageUri"), m_imageUri } };
    // The size is written only when both sides are positive; a missing size decodes as 0 by 0, so
    // an unknown size survives the round trip.
    if (m_width > 0 && m_height > 0) {
        object.insert(QStringLiteral("width"), m_width);
        object.insert(QStringLiteral("height"), m_height);
    }
    putExtra(object, m_extra);
    // The local path goes only into the stored object, never into what is sent.
    if (local && !m_localPath.isEmpty())
        object.insert(QStringLiteral("localPath"), m_localPath);
    return object;
}

QJsonObject RCVoiceMessage::encode(bool local) const
{
    QJsonObject object { { QStringLiteral("uri"), m_uri }, { QStringLiteral("duration"), m_duration } };
    putExtra(object, m_extra);
    if (local && !m_localPath.isEmpty())
        object.insert(QStringLiteral("localPath"), m_localPath);
    return object;
}

QJsonObject RCStatusMessage::encode(bool) const
{
    // The raw bytes travel as a JSON string, and decode turns them back into UTF-8 bytes.
    return QJsonObject { { QStringLiteral("rawJSONData"), QString::fromUtf8(m_rawJSONData) } };
}

QString RCStatusMessage::bodyText() const
{
    const QJsonDocument document = QJsonDocument::fromJson(m_rawJSONData);
    const QJsonValue message = document.object().value(QStringLiteral("message"));
    // Bytes that are not a JSON object, or an object without a string "message", show as the raw
    // text itself.
    return message.isString() ? message.toString() : QString::fromUtf8(m_rawJSONData);
}

std::shared_ptr<const RCMessageContent> RCMessageContent::decode(const QString &objectName, const QJsonObject &payload,
                                                                 const QString &body)
{
    // Both the kind name and a string key field are needed: an "image" without "imageUri" falls
    // through to the text made from the body.
    if (objectName == QLatin1String(RCImageMessage::kObjectName) && payload.value(QStringLiteral("imageUri")).isString()) {
        auto image = std::make_shared<RCImageMessage>();
        image->setImageUri(text(payload, "imageUri"));
        image->setSize(number(payload, "width"), number(payload, "height"));
        image->setExtra(text(payload, "extra"));
        image->setLocalPath(text(payload, "localPath"));
        return image;
    }
    if (objectName == QLatin1String(RCVoiceMessage::kObjectName) && payload.value(QStringLiteral("uri")).isString()) {
        auto voice = std::make_shared<RCVoiceMessage>();
        voice->setUri(text(payload, "uri"));
        voice->setDuration(number(payload, "duration"));
        voice->setExtra(text(payload, "extra"));
        voice->setLocalPath(text(payload, "localPath"));
        return voice;
    }
    if (objectName == QLatin1String(RCStatusMessage::kObjectName) && payload.value(QStringLiteral("rawJSONData")).isString()) {
        auto status = std::make_shared<RCStatusMessage>();
        status->setRawJSONData(text(payload, "rawJSONData").toUtf8());
        return status;
    }
    if (objectName == QLatin1String(RCTextMessage::kObjectName) && payload.value(QStringLiteral("content")).isString())
        return std::make_shared<RCTextMessage>(text(payload, "content"), text(payload, "extra"));
    // An unknown kind, or a known one whose key field is missing, still shows as its body text.
    return std::make_shared<RCTextMessage>(body);
}

} // namespace platform::im
