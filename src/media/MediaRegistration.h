#pragma once

// Registers the media detail screens with the ScreenRegistry.
void registerMediaScreens();
