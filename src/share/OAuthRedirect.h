#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

// What the OAuth web pages (Sina Weibo's authorisation, QZone's login) read of the addresses
// their page goes to: whether one is the platform's redirect back to the client, and the
// parameters the redirect carries in its query or fragment.
class OAuthRedirect {
public:
    enum class Schemes {
        Any,    // the redirect address may have any scheme (a client's own, for Sina Weibo)
        WebOnly // only an http or https redirect address counts
    };

    OAuthRedirect(const QString &redirectUri, Schemes schemes) : m_redirect(redirectUri), m_schemes(schemes) {}

    // Whether `url` goes to the redirect address: the same scheme, host and port (case aside)
    // and the same path, an empty path read as "/". Never for a redirect address without a host
    // or with a scheme the page does not take.
    bool matches(const QUrl &url) const;
    // The value of the parameter `name` of the address, if it has one.
    static std::optional<QString> param(const QUrl &url, const QString &name);
    static bool isWebAddress(const QUrl &url);

private:
    QUrl m_redirect;
    Schemes m_schemes;
};
