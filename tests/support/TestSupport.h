#pragma once

#include <QtCore/QString>

#include <functional>

namespace testsupport {

// Spins the Qt event loop (network replies, sockets) until the predicate holds or the real-time
// limit passes; the scheduler's virtual clock does not move.
bool waitUntil(const std::function<bool()> &predicate, int limitMs = 10000);

// A fresh empty folder under the system temporary folder, removed at process exit.
QString makeTempDir();

} // namespace testsupport
