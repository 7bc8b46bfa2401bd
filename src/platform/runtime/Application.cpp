/*
 * Forwards each lifecycle event and incoming URL to the delegate when one is set, and records
 * outgoing URLs before handing them to the installed opener.
 */
#include "platform/runtime/Application.h"

namespace platform {

Application &Application::shared()
{
    static Application s_application;
    return s_application;
}

bool Application::dispatchDidFinishLaunching(const QVariantMap &options)
{
    return m_delegate ? m_delegate->didFinishLaunching(options) : false;
}

void Application::dispatchDidBecomeActive()
{
    if (m_delegate)
        m_delegate->didBecomeActive();
}

void Application::dispatchWillResignActive()
{
    if (m_delegate)
        m_delegate->willResignActive();
}

void Application::dispatchWillTerminate()
{
    if (m_delegate)
        m_delegate->willTerminate();
}

bool Application::dispatchOpenURL(const QUrl &url)
{
    return m_delegate ? m_delegate->openURL(url) : false;
}

bool Application::openURL(const QUrl &url)
{
    if (!url.isValid())
        return false;
    // Recorded before the opener runs, so openedURLs() lists the URL even when the opener answers
    // false; an invalid URL is neither recorded nor opened.
    m_openedURLs.append(url);
    // With no opener installed, a valid URL counts as opened.
    return m_opener ? m_opener(url) : true;
}

void Application::resetForTesting()
{
    m_delegate = nullptr;
    m_opener = nullptr;
    m_openedURLs.clear();
    m_badgeNumber = 0;
    m_idleTimerDisabled = false;
}

} // namespace platform
