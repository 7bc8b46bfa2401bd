#pragma once

// Registers the weather screen and installs the location and widget operations the shell
// calls at start-up.
void registerWeatherServices();
