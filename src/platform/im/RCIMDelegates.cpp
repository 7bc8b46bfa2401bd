/*
 * Keeps a registry of every delegate holder so that a delegate being destroyed is cleared from
 * each holder, all under one recursive lock.
 */
#include "platform/im/RCIMDelegates.h"

#include <QtCore/QList>

namespace platform::im {
namespace detail {
namespace {

QList<DelegateHolderBase *> &holders()
{
    static QList<DelegateHolderBase *> list;
    return list;
}

} // namespace

std::recursive_mutex &delegateMutex()
{
    // The lock is recursive, so a delegate running inside call can touch a slot on the same thread
    // without deadlocking.
    static std::recursive_mutex mutex;
    return mutex;
}

DelegateHolderBase::DelegateHolderBase()
{
    std::lock_guard lock(delegateMutex());
    holders().append(this);
}

DelegateHolderBase::~DelegateHolderBase()
{
    std::lock_guard lock(delegateMutex());
    holders().removeOne(this);
}

} // namespace detail

ImDelegate::~ImDelegate()
{
    std::lock_guard lock(detail::delegateMutex());
    for (detail::DelegateHolderBase *holder : std::as_const(detail::holders()))
        holder->forget(this);
}

} // namespace platform::im
