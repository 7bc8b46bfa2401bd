#pragma once

#include <QtCore/QString>

#include <optional>

namespace platform {

// The general pasteboard: the system clipboard's text (an in-process store when there is no
// application object, as in some tools).
class Pasteboard {
public:
    static Pasteboard &generalPasteboard();

    // The text on the pasteboard, or nothing when it holds no text.
    std::optional<QString> string() const;
    void setString(const QString &text);
    // Empties the pasteboard.
    void clear();

private:
    Pasteboard() = default;
    std::optional<QString> m_fallback;
};

} // namespace platform
