#pragma once

// Registers the accounts screens ("BVUserCenterViewController").
void registerAccountScreens();
