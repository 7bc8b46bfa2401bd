#include "core/RequestFixture.h"

#include "support/TokenLogAudit.h"

namespace requesttest {
namespace {

// No password these tests type, no sample member's password and no member token in any console
// line of the whole run (each screen test also checks its own lines for the codes it was sent).
const auto *const s_audit = ::testing::AddGlobalTestEnvironment(new testsupport::TokenLogAudit({
    QStringLiteral("linqiao2026"),
    QStringLiteral("zhouhe2026"),
    QStringLiteral("suwan2026"),
    QStringLiteral("wrong-pass"),
    QStringLiteral("phone-pass-1"),
    QStringLiteral("phone-pass-2"),
    QStringLiteral("secret-77"),
    QStringLiteral("secret-78"),
    QStringLiteral("hostile-pass"),
    QStringLiteral("window-pass-1"),
    kToken1001,
    kToken1002,
    QStringLiteral("tok-1003-2a7e44c0d913"),
    QStringLiteral("feedfacefeedfacefeedfacefeedface"),
    QStringLiteral("0123456789abcdef0123456789abcdef"),
}));

} // namespace
} // namespace requesttest
