#pragma once

#include <QtCore/QString>

class KWImageDownloader;

namespace ui {
class HUD;
class NavigationController;
class View;
class ViewController;
} // namespace ui

// What the settings, report and feedback screens share.
namespace settingskit {

// A new progress HUD for a screen (margin 30) on top of the application's first window, so that
// a message stays while the screen leaves; on `screenView` when there is no window. It removes
// itself once hidden.
ui::HUD *makeWindowHUD(ui::View *screenView);
// Shows `text` in text mode on the HUD and hides it after `seconds`.
void showText(ui::HUD *hud, const QString &text, double seconds, const QString &details = QString());

// The root navigation controller (the application's), else the one holding the screen.
ui::NavigationController *rootNavigation(const ui::ViewController *screen);

// The application's image downloader, else one of the settings screens' own.
KWImageDownloader &imageDownloader();

// The device's generic model text.
QString genericModel();
// The marketing name of a hardware model identifier ("iPhone7,2" is "iPhone 6"); the generic
// model text when the table does not know it.
QString deviceModelName(const QString &identifier);
QString deviceModelName();

} // namespace settingskit
