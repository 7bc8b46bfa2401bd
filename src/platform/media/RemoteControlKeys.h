#pragma once

#include <QtCore/QObject>

namespace platform {

// The developer's stand-in for a headset's buttons and the lock screen's controls: the
// keyboard's media keys (play, pause, play/pause, stop, next, previous), or F7, F8 and F9 as
// previous, play/pause and next, pressed over a window, become remote-control events for
// RemoteControlCenter. Every other key goes on to the window.
class RemoteControlKeys : public QObject {
public:
    // Watches `window`'s keys for as long as the window lives.
    static void install(QObject *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit RemoteControlKeys(QObject *parent) : QObject(parent) {}
};

} // namespace platform
