#include "ServerState.h"

#include "CommunityStore.h"

namespace server {

QJsonObject ServerState::area(const QString &name) const
{
    std::lock_guard lock(m_mutex);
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
    return m_areas.value(area).value(key);
}

void ServerState::setValue(const QString &area, const QString &key, const QJsonValue &value)
{
    std::lock_guard lock(m_mutex);
    m_areas[area].insert(key, value);
}

qint64 ServerState::nextId(const QString &counter, qint64 first)
{
    std::lock_guard lock(m_mutex);
    auto it = m_counters.find(counter);
    if (it == m_counters.end())
        it = m_counters.insert(counter, first);
    return it.value()++;
}

CommunityStore &ServerState::community()
{
    std::lock_guard lock(m_mutex);
    if (!m_community)
        m_community = std::make_shared<CommunityStore>();
    return *m_community;
}

void ServerState::clear()
{
    std::lock_guard lock(m_mutex);
    m_areas.clear();
    m_counters.clear();
    if (m_community)
        m_community->clear();
}

} // namespace server
