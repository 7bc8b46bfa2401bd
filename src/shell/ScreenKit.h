#pragma once

#include <QtCore/QString>

class KWImageDownloader;

namespace ui {
class HUD;
class View;
} // namespace ui

// The pieces the feature screens share beyond the base screen: the HUD on the application's
// window, the toast, a text notice on a HUD, and the image downloader.
namespace screenkit {

// How long a window HUD lives: as long as its screen, shown and hidden again as often as the
// screen likes and let go at the screen's end (releaseWindowHUD); or for one message, gone from
// the window once hidden.
enum class HUDLife { Screen, UntilHidden };

// A screen's progress HUD (margin 30) on the application's window rather than on the screen's
// view, so that a message on it stays while the screen leaves; on `screenView` when there is no
// window yet. nullptr when there is neither.
ui::HUD *makeWindowHUD(ui::View *screenView, HUDLife life = HUDLife::Screen);
// At the screen's end: a HUD that shows nothing goes at once; a message whose hiding is on its
// way stays until then; a spinner hides now. Each goes from the window once hidden.
void releaseWindowHUD(ui::HUD *hud);

// Shows `text` (and `details` below it) in text mode on the HUD and hides it after `seconds`.
void showText(ui::HUD *hud, const QString &text, double seconds, const QString &details = QString());

// A toast: the text in a dark rounded box near the bottom of `view`, gone after 2 seconds; a new
// toast on the same view replaces the one showing. Returns the toast's HUD.
ui::HUD *showToast(ui::View *view, const QString &text);

// The application's image downloader, else one of the screens' own (no application yet).
KWImageDownloader &imageDownloader();

} // namespace screenkit
