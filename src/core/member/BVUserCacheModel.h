#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

// One cached member: names and avatar of another member, and which name to show.
class BVUserCacheModel {
public:
    BVUserCacheModel() = default;
    // From a member object of the server; the avatar becomes its address at 80 x 80 points.
    static BVUserCacheModel initWithData(const QJsonObject &member);

    // The remark name, else the nickname, else the account name.
    QString getShowName() const;

    QString memberId() const { return m_memberId; }
    void setMemberId(const QString &value) { m_memberId = value; }
    QString memberName() const { return m_memberName; }
    void setMemberName(const QString &value) { m_memberName = value; }
    QString nickName() const { return m_nickName; }
    void setNickName(const QString &value) { m_nickName = value; }
    QString avatar() const { return m_avatar; }
    void setAvatar(const QString &value) { m_avatar = value; }
    QString remarkName() const { return m_remarkName; }
    void setRemarkName(const QString &value) { m_remarkName = value; }

private:
    QString m_memberId;
    QString m_memberName;
    QString m_nickName;
    QString m_avatar;
    QString m_remarkName;
};
