#pragma once

#include "community/feed/helpData.h"
#include "community/feed/sectionModel.h"

#include "shell/ModuleChrome.h"
#include "shell/ScreenInterfaces.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QSet>
#include <QtCore/QSizeF>
#include <QtCore/QString>

#include <optional>

// What the community feeds decide without views: the posts of one order as their pages arrive,
// the header's fields of a first page, the top bar's look for a scroll offset, where the title
// and its order menu go, and the size of the sections panel. The feed screens wire views to it.
namespace communityfeed {

// The community's own fields of a feed page ("background", "avatar", "name", "seekhelpTotal").
struct FeedHeader {
    QJsonValue background;
    QJsonValue avatar;
    QString name;
    QString topicCount;

    static FeedHeader fromData(const QJsonObject &data);
};

// The posts of one order, in server order, pages appended. Applies a page's "data" to them: a
// first page replaces the posts, a next page adds those whose id they do not hold yet. Each post
// keeps a copy of the whole data object. Returns the number of entries of "content" (0 ends the
// paging when it is a next page), or nullopt when nothing could be applied: data that is not an
// object, or a next page without a "content" list. A first page without a "content" list empties
// the posts.
std::optional<int> applyPage(QList<helpData> &posts, const QJsonValue &data, bool nextPage);
// The row of the first post with that id, or -1.
int indexOfPost(const QList<helpData> &posts, const QString &postId);

// The member page a post's author opens, or the member of its comment preview at
// `commentIndex`; none for a preview that is not an object or names no member.
std::optional<MemberPageScreen> memberOfPost(const helpData &post, bool author, int commentIndex);

// The object entries of a section-list reply's "data" (none when it is not a list), and the
// sections they make, one per object entry.
QJsonArray sectionObjects(const QJsonValue &data);
QList<sectionModel> sectionsFromData(const QJsonValue &data);

// The top bar over the header: transparent with the shadowed pictures while the header shows
// (offset below 150), then fading in over 150 points with the plain pictures.
struct BarLook {
    static constexpr double kFadeStart = 150;
    static constexpr double kFadeLength = 150;

    double alpha { 0 };
    bool plain { false }; // the pictures without shadow

    static BarLook forOffset(double y);
};

// Where the community name in the top bar, its button and the order menu go, for the name's
// one-line width, the view width W, the bar height H and the module's left button.
struct TitlePlacement {
    static constexpr double kHeight = 30;
    static constexpr QSizeF kMenuSize { 113, 70 };

    double labelWidth { 0 };
    QRectF button;
    QRectF menu;

    static TitlePlacement place(double fittedWidth, double W, double H, LeftButtonKind left);
};

// The sections panel under its dimmed overlay: a list 44 points a row, at most 220 (five rows)
// and scrolling from five sections on, under a 35-point strip with the panel's logo.
struct SectionsPanel {
    static constexpr double kRowHeight = 44;
    static constexpr double kListTop = 35;

    double listHeight { 0 };
    bool scrolls { false };
    QRectF panel; // in the overlay: below its bottom edge when hidden
    QRectF list;  // in the panel

    static SectionsPanel forSections(qsizetype count, const QSizeF &overlay, bool shown);
};

} // namespace communityfeed
