#pragma once

// Installs device registration, the version check, push and the social platforms' start-up in
// the shell's launch sequence (ShellServices).
void registerPushServices();
