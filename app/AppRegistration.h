#pragma once

// Every library's screens and services, registered before the launch sequence asks for any of
// them: the program calls this once at start-up, and tests that need the whole program's
// screens call it too.
void registerAllLibraries();
