/*
 * Compares candidate addresses with one stored redirect address part by part, and reads parameters
 * by handing the fully encoded address to SinaWeiboRequest's parser.
 */
#include "share/OAuthRedirect.h"

#include "share/SinaWeibo.h"
#include "share/SinaWeiboRequest.h"

namespace {

QString samePath(const QString &path)
{
    return path.isEmpty() ? QStringLiteral("/") : path;
}

} // namespace

bool OAuthRedirect::isWebAddress(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

bool OAuthRedirect::matches(const QUrl &url) const
{
    if (!m_redirect.isValid() || m_redirect.scheme().isEmpty() || m_redirect.host().isEmpty())
        return false;
    if (m_schemes == Schemes::WebOnly && !isWebAddress(m_redirect))
        return false;
    return url.scheme().compare(m_redirect.scheme(), Qt::CaseInsensitive) == 0
        && url.host().compare(m_redirect.host(), Qt::CaseInsensitive) == 0 && url.port() == m_redirect.port()
        && samePath(url.path()) == samePath(m_redirect.path());
}

std::optional<QString> OAuthRedirect::param(const QUrl &url, const QString &name)
{
    return SinaWeiboRequest::getParamValueFromUrl(url.toString(QUrl::FullyEncoded), name);
}
