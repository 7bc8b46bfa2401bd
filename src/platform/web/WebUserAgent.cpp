/*
 * Keeps one process-wide provider and the text it last gave; defaultText() asks the provider at
 * most once and keeps the answer until setProvider() replaces it.
 */
#include "platform/web/WebUserAgent.h"

#include <optional>

namespace platform {
namespace {

struct State {
    std::function<QString()> provider;
    std::optional<QString> cached;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

QString WebUserAgent::fallbackText()
{
    return QStringLiteral("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
                          "QtWebEngine/6.4.2 Chrome/102.0.5005.177 Safari/537.36");
}

QString WebUserAgent::defaultText()
{
    State &s = state();
    if (!s.cached) {
        QString text = s.provider ? s.provider() : QString();
        // A missing provider or an empty answer falls back to the fixed text, so the kept value is
        // never empty.
        s.cached = text.isEmpty() ? fallbackText() : text;
    }
    return *s.cached;
}

void WebUserAgent::setProvider(std::function<QString()> provider)
{
    State &s = state();
    s.provider = std::move(provider);
    s.cached.reset();
}

} // namespace platform
