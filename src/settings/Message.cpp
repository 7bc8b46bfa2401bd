/*
 * Copies the dictionary, then takes icon, time and content as text or empty and type as an
 * integer, each read by key.
 */
#include "settings/Message.h"

#include "platform/storage/Json.h"

void Message::setDict(const QJsonObject &dict)
{
    m_dict = dict;
    icon = platform::json::textOrEmpty(dict.value(QStringLiteral("icon")));
    time = platform::json::textOrEmpty(dict.value(QStringLiteral("time")));
    content = platform::json::textOrEmpty(dict.value(QStringLiteral("content")));
    type = platform::json::intValue(dict.value(QStringLiteral("type")));
}
