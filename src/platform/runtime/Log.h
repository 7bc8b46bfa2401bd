#pragma once

#include <QtCore/QString>

#include <functional>

namespace platform {

// The one console logger. Lines are plain, without levels, as the program has always printed
// them. Before anything is written, the values of secret parameters (in URLs, form bodies, JSON
// and dictionary descriptions) and every registered secret value are replaced by "***".
class Log {
public:
    static void line(const QString &text);
    static QString redact(const QString &text);
    // Compiles the patterns redact() runs, which the first line would otherwise pay for; any
    // thread (start-up does it on a worker while the main thread builds the first frame).
    static void prepare();

    // Values that must never be printed wherever they appear (the current member token, say).
    static void addSecretValue(const QString &value);
    static void removeSecretValue(const QString &value);

    // Replaces the console for tests; nullptr restores it. Lines reach the sink already redacted.
    using Sink = std::function<void(const QString &)>;
    static void setSink(Sink sink);
};

inline void log(const QString &text) { Log::line(text); }

} // namespace platform
