#include "CommunityTestSupport.h"

#include "support/TokenLogAudit.h"

namespace communitytest {
namespace {

// No member token in any console line of the run: the delete address carries one in its path.
const auto *const s_audit = ::testing::AddGlobalTestEnvironment(
    new testsupport::TokenLogAudit({ kToken1001, kToken1002, kToken1003, QStringLiteral("secret token/42"),
                                     QStringLiteral("secret%20token%2F42") }));

} // namespace
} // namespace communitytest
