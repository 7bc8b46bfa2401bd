#pragma once

// Registers the community screens with the ScreenRegistry.
void registerCommunityScreens();
