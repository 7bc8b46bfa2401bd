#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantMap>

class QBCommonViewController;

namespace ui {
class ViewController;
}

// Where the taps on an article page lead, for the text-detail styles and the rich-text page.
namespace ArticleMediaTaps {

// The page's colour as the article templates take it: "#" and the theme colour, red without one.
QString pageColour(const QString &navColorString);

// Types 1 and 2: the full-screen picture viewer over the screen's view, fading in, its page
// marker in the screen's theme colour: the article's pictures at the tapped one, or an image
// set from its first picture.
void showPictures(QBCommonViewController &screen, int type, const QVariantMap &info);
// Type 3: the movie player over the application, titled with the video's title.
void playVideo(const QVariantMap &info);
// The vote id of a type 4 tap; a null text (no detail id) when it is empty.
QString voteId(const QVariantMap &info);
// Routes a link or a content type through the router and pushes what it gives on the root
// navigation controller, animated.
void openRoute(const QString &link, const QString &type, const QString &detailId, const QString &moduleId,
               ui::ViewController *from);

// The taps every article page answers alike: 1 and 2 the pictures, 3 the video, 4 the vote (in
// `moduleId`), 6 a link (routed in `linkModuleId`). False for any other type.
bool handleCommonTap(QBCommonViewController &screen, int type, const QVariantMap &info, const QString &moduleId,
                     const QString &linkModuleId);

} // namespace ArticleMediaTaps
