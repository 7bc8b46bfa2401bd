/*
 * Takes a snapshot of the sign-in state: whether MemberSession reports a login, plus the member id
 * and manager flag from user defaults. The snapshot does not follow later changes.
 */
#include "community/common/SignInFacts.h"

#include "core/session/MemberSession.h"

#include "platform/storage/UserDefaults.h"

SignInFacts SignInFacts::current()
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    SignInFacts facts;
    facts.signedIn = MemberSession::shared().hasLogined();
    facts.memberId = defaults.stringForKey(QStringLiteral("memberId"));
    facts.isManager = defaults.boolForKey(QStringLiteral("isManager"));
    return facts;
}
