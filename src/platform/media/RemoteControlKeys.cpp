/*
 * Turns media keys, and F7 to F9, pressed over a window into remote-control events sent through
 * RemoteControlCenter. Mapped keys are consumed; every other event passes on to the window.
 */
#include "platform/media/RemoteControlKeys.h"

#include "platform/media/AudioSession.h"

#include <QtGui/QKeyEvent>

#include <optional>

namespace platform {

namespace {

std::optional<RemoteControlEvent::Subtype> subtypeOf(int key)
{
    using Subtype = RemoteControlEvent::Subtype;
    switch (key) {
    case Qt::Key_MediaPlay:
        return Subtype::Play;
    case Qt::Key_MediaPause:
        return Subtype::Pause;
    case Qt::Key_MediaTogglePlayPause:
    case Qt::Key_F8:
        return Subtype::TogglePlayPause;
    case Qt::Key_MediaStop:
        return Subtype::Stop;
    case Qt::Key_MediaNext:
    case Qt::Key_F9:
        return Subtype::NextTrack;
    case Qt::Key_MediaPrevious:
    case Qt::Key_F7:
        return Subtype::PreviousTrack;
    default:
        return std::nullopt;
    }
}

} // namespace

void RemoteControlKeys::install(QObject *window)
{
    // The filter is parented to the window, so Qt deletes it together with the window.
    window->installEventFilter(new RemoteControlKeys(window));
}

bool RemoteControlKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<const QKeyEvent *>(event);
    const std::optional<RemoteControlEvent::Subtype> subtype = subtypeOf(key->key());
    // Auto-repeated mapped keys are still eaten but dispatch nothing, so holding F8 toggles only
    // once. Unmapped keys return false and reach the window.
    if (!subtype || key->isAutoRepeat())
        return subtype.has_value();
    RemoteControlCenter::shared().dispatch({ RemoteControlEvent::Type::RemoteControl, *subtype });
    return true;
}

} // namespace platform
