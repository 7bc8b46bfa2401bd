#pragma once

#include <QtCore/QPointer>

#include <functional>

class NoticeHUD;

namespace ui {
class ViewController;
}

// A chat screen's sign-in to the chat service, for the screens opened other than from the
// conversation list (which signs in each time it shows): when the screen appears and the member
// is signed in to the content server but not to the chat, it signs in as the list does, one
// sign-in at a time, and hears the result on the main thread while the screen lives. A failure
// shows the list's notice (the result's message under an empty title). A member who is not
// signed in to the content server is not asked anything.
class ChatScreenSignIn {
public:
    ChatScreenSignIn(ui::ViewController *screen, NoticeHUD &notice) : m_screen(screen), m_notice(notice) {}

    // Starts the sign-in when one is needed and none of this screen's is on its way; `connected`
    // runs when the connection has come.
    void signInIfNeeded(std::function<void()> connected);
    bool isSigningIn() const { return m_signingIn; }

private:
    QPointer<ui::ViewController> m_screen;
    NoticeHUD &m_notice;
    bool m_signingIn { false };
};
