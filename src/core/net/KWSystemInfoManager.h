#pragma once

#include "platform/device/AppInfo.h"

#include <QtCore/QList>
#include <QtCore/QString>

// Builds, once per process, the User-Agent text of the request layer: the web engine's own user
// agent followed by " <scheme> <version> (z3qapp <role>)".
class KWSystemInfoManager {
public:
    static KWSystemInfoManager &sharedManager();

    QString userAgent() const { return m_userAgent; }
    void achieveUserAgent();

    // The text for the given parts; non-ASCII text is transliterated to Latin and then ASCII.
    static QString composeUserAgent(const QString &webUserAgent,
                                    const QList<platform::UrlType> &urlTypes,
                                    const QString &shortVersion);
    static QString toAscii(const QString &text);

private:
    KWSystemInfoManager();
    QString m_userAgent;
};
