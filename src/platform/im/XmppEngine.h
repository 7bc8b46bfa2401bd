#pragma once

#include "platform/im/XmppSession.h"

#include <functional>

// The seam between platform::im::XmppSession and libstrophe, which lives in the bv_xmpp module
// (src/platform/im/xmpp) with the SSL libraries it brings, loaded when a session first connects
// so that start-up never loads them. Header only: the module implements it without linking the
// platform library or bv_im.
namespace platform::im {

// A session's connection on a thread of its own, with XmppSession's calls and promises (see
// XmppSession.h); it tells the listener it was made with. Deleting it closes and waits for its
// thread.
class XmppEngine {
public:
    virtual ~XmppEngine() = default;

    virtual void connect(const XmppAccount &account) = 0;
    virtual void close() = 0;
    virtual void abandonConnecting() = 0;
    virtual bool isOnSessionThread() const = 0;
    virtual void send(const XmppMessage &message, std::function<void(bool written)> written) = 0;
    virtual void checkOfflineStore() = 0;
    virtual void setBlocked(const QString &userId, bool blocked, std::function<void(bool ok)> done) = 0;
};

} // namespace platform::im

// The module's one entry: an engine that reports to `listener`.
using BvXmppCreate = platform::im::XmppEngine *(*)(platform::im::XmppSession::Listener *listener);
