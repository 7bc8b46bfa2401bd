#pragma once

#include <QtCore/QString>

#include <functional>

namespace platform {

// The web engine's own default user agent, on which both the request user agent and the
// pages' user agent are built. It is a fixed text, the one the engine of this Qt gives (the web
// tests check that they agree), so nobody loads the engine to ask; a provider may stand in for
// it (tests). Asked once and then kept.
class WebUserAgent {
public:
    static QString defaultText();
    // Replaces the provider and forgets the kept text (nullptr: the fixed text).
    static void setProvider(std::function<QString()> provider);

    static QString fallbackText();
};

} // namespace platform
