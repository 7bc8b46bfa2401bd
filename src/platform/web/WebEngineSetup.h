#pragma once

namespace platform {

// Prepares the web engine before the application object exists (shared GL contexts, the
// sandbox and GPU switches the offscreen platform needs).
void prepareWebEngineBeforeApplication();

} // namespace platform
