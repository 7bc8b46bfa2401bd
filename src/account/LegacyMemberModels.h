#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <memory>

// The member as the older VIP centre and its profile editor share it; every text starts empty.
struct VipUserInfoModel {
    QString mdlAvatar;
    QString mdlMemberId;
    QString mdlIsBindMobile; // a number as text; non-zero: bound to a mobile number
    QString mdlMemberName;
    QString mdlStatus;
    QString mdlType; // how the member signed in
    QString mdlType_name;
    QString mdlEmail;
    QString mdlTelePhoneNum;
    QString mdlSecoundPhoneNum;
    QString mdlAcount_MemberName;
};
using VipUserInfo = std::shared_ptr<VipUserInfoModel>;

// The member of the older registration's reply.
struct UserInfoModel {
    QString mdlId;
    QString mdlName;
    QString mdlAcount;
    QString mdlUcId;
    QString mdlPassWord;
    QString mdlImageUrl;
    QString mdlPhoneNumber;
    QString mdlAccess_token;
    QString mdlType;
    bool mdlMembersDel { false };
};

// A sign-in platform of the older screens.
struct PlatFormModel {
    QString mdlId;
    QString mdlName;
    QString mdlUserName;
    QString mdlMark;

    // "id", "name" and "mark", each only when present and not null.
    static PlatFormModel modelWithDic(const QJsonObject &dic)
    {
        PlatFormModel model;
        const auto take = [&dic](const char *key, QString &into) {
            const QJsonValue value = dic.value(QLatin1String(key));
            if (!value.isUndefined() && !value.isNull())
                into = value.isString() ? value.toString() : value.toVariant().toString();
        };
        take("id", model.mdlId);
        take("name", model.mdlName);
        take("mark", model.mdlMark);
        return model;
    }
};
