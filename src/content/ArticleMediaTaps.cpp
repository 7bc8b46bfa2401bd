/*
 * Shared tap handling for article pages. handleCommonTap switches on the tap type and hands the
 * tap to the picture viewer, the movie player or the router. The viewer and the player come from
 * ShellServices; when one of them is unset, its taps do nothing but are still reported as handled.
 */
#include "content/ArticleMediaTaps.h"

#include "content/KWTextView.h"

#include "core/Theme.h"
#include "shell/Navigator.h"
#include "shell/QBCommonViewController.h"
#include "shell/ShellServices.h"

#include "platform/storage/Json.h"

#include <QtCore/QUrl>

namespace ArticleMediaTaps {

// "ff0000" becomes "#ff0000" and "#abc" stays as it is. An empty text becomes the theme's default
// colour, with "#" added if it lacks one.
QString pageColour(const QString &navColorString)
{
    QString colour = navColorString.isEmpty() ? theme::defaultPageColourText() : navColorString;
    if (!colour.startsWith(QLatin1Char('#')))
        colour.prepend(QLatin1Char('#'));
    return colour;
}

void showPictures(QBCommonViewController &screen, int type, const QVariantMap &info)
{
    const auto &show = ShellServices::shared().showFullImage;
    if (!show)
        return;
    // Type 2 shows the album array from its first picture. Type 1 shows the image array at the
    // index read from its text value.
    const bool album = type == 2;
    const QStringList urls = info.value(album ? MediaAlbumArrayKey : MediaImageArrayKey).toStringList();
    const int index = album ? 0 : int(platform::json::integerValue(info.value(MediaImageIndexKey).toString()));
    show(screen.view(), urls, index, screen.topBar().navColor());
}

void playVideo(const QVariantMap &info)
{
    const auto &present = ShellServices::shared().presentMoviePlayer;
    const QUrl url = info.value(MediaVideoUrlKey).toUrl();
    // Without a player or a video address, nothing happens.
    if (!present || url.isEmpty())
        return;
    present(url, info.value(MediaVideoTitleKey).toString());
}

QString voteId(const QVariantMap &info)
{
    const QString id = info.value(MediaVoteIdKey).toString();
    // An empty id is returned as a null QString.
    return id.isEmpty() ? QString() : id;
}

void openRoute(const QString &link, const QString &type, const QString &detailId, const QString &moduleId,
               ui::ViewController *from)
{
    Navigator::show(Navigator::navigateToControllerWithOutLink(link, type, detailId, moduleId), from);
}

bool handleCommonTap(QBCommonViewController &screen, int type, const QVariantMap &info, const QString &moduleId,
                     const QString &linkModuleId)
{
    switch (type) {
    case 1:
    case 2:
        showPictures(screen, type, info);
        return true;
    case 3:
        playVideo(info);
        return true;
    case 4:
        // A vote is routed by type "vote" and its id, with no link.
        openRoute(QString(), QStringLiteral("vote"), voteId(info), moduleId, &screen);
        return true;
    case 6:
        openRoute(info.value(MediaOutlinkUrlKey).toString(), QString(), QString(), linkModuleId, &screen);
        return true;
    // Returning false lets the calling page handle any other type itself.
    default:
        return false;
    }
}

} // namespace ArticleMediaTaps
