/*
 * Holds the state that handlers share across requests behind one mutex: named JSON areas, named id
 * counters, lazily created community and member stores, an optional chat service, a clock offset
 * and an outbox of sent messages. Each method holds the lock for its whole body. clear() wipes
 * everything except the chat service. It empties the stores in place, so references already handed
 * out stay valid.
 */
#include "ServerState.h"

#include "CommunityStore.h"
#include "MemberStore.h"

#include <QtCore/QDateTime>

namespace server {

QJsonObject ServerState::area(const QString &name) const
{
    std::lock_guard lock(m_mutex);
    // An unknown area yields an empty object.
    return m_areas.value(name);
}

void ServerState::setArea(const QString &name, const QJsonObject &content)
{
    std::lock_guard lock(m_mutex);
    m_areas.insert(name, content);
}

QJsonValue ServerState::value(const QString &area, const QString &key) const
{
    std::lock_guard lock(m_mutex);
    // A missing area or key yields Undefined.
    return m_areas.value(area).value(key);
}

void ServerState::setValue(const QString &area, const QString &key, const QJsonValue &value)
{
    std::lock_guard lock(m_mutex);
    // operator[] creates the area on first write.
    m_areas[area].insert(key, value);
}

qint64 ServerState::nextId(const QString &counter, qint64 first)
{
    std::lock_guard lock(m_mutex);
    auto it = m_counters.find(counter);
    if (it == m_counters.end())
        it = m_counters.insert(counter, first);
    // Post-increment returns the current value and stores the next. With first 90001, the first
    // call returns 90001 and leaves 90002.
    return it.value()++;
}

CommunityStore &ServerState::community()
{
    std::lock_guard lock(m_mutex);
    // The lock covers only creation, so concurrent first calls still make one store. Calls made
    // through the returned reference run outside this mutex.
    if (!m_community)
        m_community = std::make_shared<CommunityStore>();
    return *m_community;
}

MemberStore &ServerState::members()
{
    std::lock_guard lock(m_mutex);
    if (!m_members)
        m_members = std::make_shared<MemberStore>();
    return *m_members;
}

std::shared_ptr<ChatService> ServerState::chat() const
{
    std::lock_guard lock(m_mutex);
    return m_chat;
}

void ServerState::setChat(std::shared_ptr<ChatService> chat)
{
    std::lock_guard lock(m_mutex);
    m_chat = std::move(chat);
}

qint64 ServerState::now() const
{
    std::lock_guard lock(m_mutex);
    // The offset may be negative or positive. Each reading adds it to the current real time.
    return QDateTime::currentMSecsSinceEpoch() + m_clockOffset;
}

void ServerState::setClockOffset(qint64 milliseconds)
{
    std::lock_guard lock(m_mutex);
    m_clockOffset = milliseconds;
}

void ServerState::advanceClock(qint64 milliseconds)
{
    std::lock_guard lock(m_mutex);
    m_clockOffset += milliseconds;
}

qint64 ServerState::clockOffset() const
{
    std::lock_guard lock(m_mutex);
    return m_clockOffset;
}

QJsonArray ServerState::outbox() const
{
    std::lock_guard lock(m_mutex);
    return m_outbox;
}

void ServerState::addToOutbox(const QJsonObject &message)
{
    std::lock_guard lock(m_mutex);
    m_outbox.append(message);
}

QString ServerState::latestCode(const QString &to, const QString &purpose) const
{
    std::lock_guard lock(m_mutex);
    // Scans newest to oldest, so the latest match wins. "to" is compared case-insensitively, and
    // an empty purpose matches any purpose.
    for (qsizetype i = m_outbox.size() - 1; i >= 0; --i) {
        const QJsonObject message = m_outbox.at(i).toObject();
        if (message.value(QStringLiteral("to")).toString().compare(to, Qt::CaseInsensitive) == 0
            && (purpose.isEmpty() || message.value(QStringLiteral("purpose")).toString() == purpose))
            return message.value(QStringLiteral("code")).toString();
    }
    // No matching message gives "".
    return {};
}

void ServerState::clear()
{
    std::lock_guard lock(m_mutex);
    m_areas.clear();
    m_counters.clear();
    // The stores are emptied rather than replaced, so references returned by community() and
    // members() keep working.
    if (m_community)
        m_community->clear();
    if (m_members)
        m_members->clear();
    m_outbox = QJsonArray();
    m_clockOffset = 0;
}

} // namespace server
