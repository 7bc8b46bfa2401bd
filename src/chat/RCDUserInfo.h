/*
 * Holds one row of the chat cache's user table in six string fields, each with a plain getter and
 * setter.
 */
#pragma once

#include <QtCore/QString>

// A user record of the chat cache's user table (the table is kept; nothing fills it yet).
class RCDUserInfo {
public:
    // Each getter returns a copy; a field that was never set reads as a null QString.
    QString userId() const { return m_userId; }
    void setUserId(const QString &value) { m_userId = value; }
    QString userName() const { return m_userName; }
    void setUserName(const QString &value) { m_userName = value; }
    QString portraitUri() const { return m_portraitUri; }
    void setPortraitUri(const QString &value) { m_portraitUri = value; }
    // The field name is used as it stands, with no conversion or checks in the setter.
    QString quanPin() const { return m_quanPin; }
    void setQuanPin(const QString &value) { m_quanPin = value; }
    QString email() const { return m_email; }
    void setEmail(const QString &value) { m_email = value; }
    QString status() const { return m_status; }
    void setStatus(const QString &value) { m_status = value; }

private:
    QString m_userId;
    QString m_userName;
    QString m_portraitUri;
    QString m_quanPin;
    QString m_email;
    QString m_status;
};
