#pragma once

// Registers the conversation list with the ScreenRegistry.
void registerChatScreens();
