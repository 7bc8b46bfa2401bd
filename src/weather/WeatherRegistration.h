#pragma once

// Registers the weather screens (the weather list, the city search) and installs the location and home-city weather service the
// application delegate forwards to.
void registerWeatherServices();
