/*
 * Builds the User-Agent text that the request layer sends. The shared manager is created on first
 * use, and its constructor calls achieveUserAgent. That method takes the web engine's default
 * agent and the app's first URL type and short version, joins them in composeUserAgent, and brings
 * the result down to ASCII through toAscii. Calling achieveUserAgent again rebuilds the stored
 * text.
 */
#include "core/net/KWSystemInfoManager.h"

#include "platform/web/WebUserAgent.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <memory>

KWSystemInfoManager &KWSystemInfoManager::sharedManager()
{
    // Created on the first call and never deleted, so the text is composed once per process unless
    // achieveUserAgent runs again.
    static KWSystemInfoManager *s_shared = new KWSystemInfoManager();
    return *s_shared;
}

KWSystemInfoManager::KWSystemInfoManager()
{
    achieveUserAgent();
}

void KWSystemInfoManager::achieveUserAgent()
{
    platform::AppInfo &info = platform::AppInfo::current();
    m_userAgent = composeUserAgent(platform::WebUserAgent::defaultText(), info.urlTypes(),
                                   info.shortVersion());
}

QString KWSystemInfoManager::composeUserAgent(const QString &webUserAgent,
                                              const QList<platform::UrlType> &urlTypes,
                                              const QString &shortVersion)
{
    // With no URL types the scheme stays empty and the role is "1.0.0": agent "W" and version
    // "2.1" give "W  2.1 (z3qapp 1.0.0)".
    QString scheme;
    QString role = QStringLiteral("1.0.0");
    if (!urlTypes.isEmpty()) {
        scheme = urlTypes.first().scheme();
        if (urlTypes.first().role)
            role = *urlTypes.first().role;
    }
    const QString text = QStringLiteral("%1 %2 (z3qapp %3)")
                             .arg(webUserAgent, scheme + u' ' + shortVersion, role);
    return toAscii(text);
}

QString KWSystemInfoManager::toAscii(const QString &text)
{
    // Pure ASCII text is returned untouched, so the ICU transliterator is only built when it is
    // needed.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
    if (ascii)
        return text;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> transliterator(icu::Transliterator::createInstance(
        icu::UnicodeString::fromUTF8("Any-Latin; Latin-ASCII; [:^ASCII:] Remove"), UTRANS_FORWARD,
        status));
    // If ICU cannot build the transliterator, the text goes out unconverted.
    if (U_FAILURE(status) || !transliterator)
        return text;
    // QChar and ICU's UChar are both UTF-16 code units, so the buffer passes across as it is.
    icu::UnicodeString converted(reinterpret_cast<const UChar *>(text.constData()), int32_t(text.size()));
    transliterator->transliterate(converted);
    return QString(reinterpret_cast<const QChar *>(converted.getBuffer()), converted.length());
}
