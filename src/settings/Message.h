#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

// One message of the feedback conversation.
class Message {
public:
    enum Type : int { Mine = 0, Theirs = 1 };

    QString icon;
    QString time;
    QString content;
    int type { Mine };

    QJsonObject dict() const { return m_dict; }
    // Keeps the dictionary and fills icon, time, content and type from it.
    void setDict(const QJsonObject &dict);

private:
    QJsonObject m_dict;
};
