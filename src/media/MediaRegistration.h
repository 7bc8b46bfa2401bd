#pragma once

// Registers the media detail screens with the ScreenRegistry.
void registerMediaScreens();

class QString;
class QUrl;

// Presents the full-screen movie player on the root navigation controller, as the article pages
// do for a video in the page: share and comment hidden, the title in the top bar.
void presentFullScreenMoviePlayer(const QUrl &url, const QString &title);
