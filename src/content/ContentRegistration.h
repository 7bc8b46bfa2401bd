#pragma once

// Registers the content screens (the comment list, the web pages, the text-detail styles) and
// installs the comment sheet for the base screens.
void registerContentScreens();
