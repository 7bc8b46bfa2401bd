/*
 * Holds the single process-wide hook set, built on its first call.
 */
#include "account/AccountChatHooks.h"

AccountChatHooks &AccountChatHooks::shared()
{
    static AccountChatHooks hooks;
    return hooks;
}
