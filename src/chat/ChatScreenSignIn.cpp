#include "chat/ChatScreenSignIn.h"

#include "chat/BVChatHelper.h"
#include "core/session/MemberSession.h"
#include "shell/NoticeHUD.h"

#include "platform/navigation/ViewController.h"

void ChatScreenSignIn::signInIfNeeded(std::function<void()> connected)
{
    // A sign-in a sign-out dropped never answers: this screen's is on its way only while the
    // chat's is.
    if ((m_signingIn && BVChatHelper::isSigningIn()) || !m_screen || !MemberSession::shared().hasLogined()
        || BVChatHelper::isConnected())
        return;
    m_signingIn = true;
    BVChatHelper::loginIMServerFor(m_screen, [this, connected = std::move(connected)](int code, const QString &message) {
        m_signingIn = false;
        if (code != 0)
            m_notice.show(QString(), message);
        else if (connected)
            connected();
    });
}
