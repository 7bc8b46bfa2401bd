/*
 * Builds a cached member from a server object and picks the name to show for it.
 */
#include "core/member/BVUserCacheModel.h"

#include "core/common/CommonFun.h"
#include "platform/storage/Json.h"

BVUserCacheModel BVUserCacheModel::initWithData(const QJsonObject &member)
{
    BVUserCacheModel model;
    model.m_memberId = platform::json::textOrEmpty(member.value(QStringLiteral("memberId")));
    model.m_memberName = platform::json::textOrEmpty(member.value(QStringLiteral("memberName")));
    model.m_nickName = platform::json::textOrEmpty(member.value(QStringLiteral("nickName")));
    model.m_remarkName = platform::json::textOrEmpty(member.value(QStringLiteral("remarkName")));
    // The raw avatar value goes to CommonFun::setImageUrl together with an 80 x 80 size.
    model.m_avatar = CommonFun::setImageUrl(member.value(QStringLiteral("avatar")), QSizeF(80, 80));
    return model;
}

QString BVUserCacheModel::getShowName() const
{
    // Empty names fall through: an empty remark with a nickname set gives the nickname; both empty
    // give the account name, which may itself be empty.
    if (!m_remarkName.isEmpty())
        return m_remarkName;
    if (!m_nickName.isEmpty())
        return m_nickName;
    return m_memberName;
}
