#pragma once

// Registers the community feed with the ScreenRegistry.
void registerCommunityScreens();
