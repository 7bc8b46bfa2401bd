#pragma once

#include <QtCore/QString>

#include <functional>

namespace platform {

// The web engine's own default user agent, on which both the request user agent and the
// pages' user agent are built. The program installs a provider that asks the engine
// (installWebEngineUserAgentProvider() of the web library); without one, a fixed text of the
// same shape answers, so code that does not link the engine still gets a realistic value.
// Asked once and then kept.
class WebUserAgent {
public:
    static QString defaultText();
    // Replaces the provider and forgets the kept text (nullptr: the fixed text).
    static void setProvider(std::function<QString()> provider);

    static QString fallbackText();
};

} // namespace platform
