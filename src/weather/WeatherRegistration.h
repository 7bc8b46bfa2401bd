#pragma once

// Registers the weather screen and installs the location and home-city weather service the
// application delegate forwards to.
void registerWeatherServices();
