#pragma once

#include <QtCore/QString>

// A social identity handed to the social member sign-in. Every field starts as "" (never null).
struct LoginModel {
    QString mdlMemberName;  // user name sent to the server (the platform's nickname)
    QString mdlPlatForm_id; // the member's id on the social platform
    QString mdlNickName;
    QString mdlAvatar_url;
    QString mdlType;        // "qq", "wechat", "sina", "txweibo", or "z3q" for an account of our own
    QString mdlPassword;    // sent only with type "z3q"
    QString mdlType_name;   // display name of the type; the sign-in screens leave it ""

    LoginModel()
        : mdlMemberName(QLatin1String("")), mdlPlatForm_id(QLatin1String("")), mdlNickName(QLatin1String("")),
          mdlAvatar_url(QLatin1String("")), mdlType(QLatin1String("")), mdlPassword(QLatin1String("")),
          mdlType_name(QLatin1String(""))
    {
    }
};
