/*
 * Routes pasteboard text to the Qt clipboard when a GUI application object exists, and to an
 * in-process optional otherwise. Tools without a GUI still get set-then-read behaviour, and the
 * check is repeated on every call.
 */
#include "platform/device/Pasteboard.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

namespace platform {

Pasteboard &Pasteboard::generalPasteboard()
{
    static Pasteboard pasteboard;
    return pasteboard;
}

std::optional<QString> Pasteboard::string() const
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QString text = app->clipboard()->text();
        // Empty clipboard text is reported as no text at all.
        if (text.isEmpty())
            return std::nullopt;
        return text;
    }
    return m_fallback;
}

void Pasteboard::setString(const QString &text)
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        app->clipboard()->setText(text);
        return;
    }
    // The fallback is written only when there is no GUI application object.
    m_fallback = text;
}

void Pasteboard::clear()
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        app->clipboard()->clear();
        return;
    }
    m_fallback.reset();
}

} // namespace platform
