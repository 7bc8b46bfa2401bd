#pragma once

#include "platform/im/ImTypes.h"

#include <QtCore/QString>

// One group of the chat group cache: the service's group holder (id, name, portrait) with
// whether it is a system group ("1") and the member's show-nicknames setting ("1", "0", or empty
// when never set).
class RCDGroupInfo : public platform::im::RCGroup {
public:
    RCDGroupInfo() = default;
    RCDGroupInfo(const QString &groupId, const QString &groupName, const QString &portraitUri,
                 const QString &systemGroup, const QString &showNickname)
        : RCGroup(groupId, groupName, portraitUri), m_systemGroup(systemGroup), m_showNickname(showNickname)
    {
    }

    QString systemGroup() const { return m_systemGroup; }
    void setSystemGroup(const QString &value) { m_systemGroup = value; }
    QString showNickname() const { return m_showNickname; }
    void setShowNickname(const QString &value) { m_showNickname = value; }

private:
    QString m_systemGroup;
    QString m_showNickname;
};
