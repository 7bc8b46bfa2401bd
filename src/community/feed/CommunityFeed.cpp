/*
 * Implements the view-free feed rules as free functions and small layout structs. applyPage merges
 * a page reply into one order's post list, which indexOfPost and memberOfPost then read. The
 * section helpers turn a section-list reply into objects and models. BarLook, TitlePlacement and
 * SectionsPanel turn a scroll offset, a title width or a section count into numbers and frames;
 * none of them keeps state between calls.
 */
#include "community/feed/CommunityFeed.h"

#include "platform/storage/Json.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <algorithm>

namespace communityfeed {

FeedHeader FeedHeader::fromData(const QJsonObject &data)
{
    FeedHeader header;
    // Background and avatar stay raw JSON values, undefined when the key is absent.
    header.background = data.value(QStringLiteral("background"));
    header.avatar = data.value(QStringLiteral("avatar"));
    header.name = platform::json::textOrEmpty(data.value(QStringLiteral("name")));
    header.topicCount = platform::json::textOrEmpty(data.value(QStringLiteral("seekhelpTotal")));
    return header;
}

std::optional<int> applyPage(QList<helpData> &posts, const QJsonValue &data, bool nextPage)
{
    if (!data.isObject())
        return std::nullopt;
    const QJsonObject page = data.toObject();
    const QJsonValue content = page.value(QStringLiteral("content"));
    if (nextPage && !content.isArray())
        return std::nullopt;
    // Only a next page dedupes: against every id already held and every id added earlier in the
    // same page.
    QSet<QString> held;
    if (nextPage) {
        for (const helpData &post : std::as_const(posts))
            held.insert(post.sqTextId);
    } else {
        posts.clear();
    }
    const QJsonArray entries = content.toArray();
    for (const QJsonValue &entry : entries) {
        if (!entry.isObject())
            continue;
        helpData post;
        post.modelWithDictionary(entry.toObject());
        // A page asked by the number of posts held overlaps the last one when posts moved up
        // meanwhile; a post already shown is not shown twice.
        if (nextPage && !post.sqTextId.isEmpty() && held.contains(post.sqTextId))
            continue;
        post.sqData = page;
        held.insert(post.sqTextId);
        posts.append(std::move(post));
    }
    // The count includes entries skipped as non-objects or duplicates. With A, B, C held, a next
    // page [C, D, 7] appends only D and returns 3, so paging goes on.
    return int(entries.size());
}

int indexOfPost(const QList<helpData> &posts, const QString &postId)
{
    for (qsizetype row = 0; row < posts.size(); ++row) {
        if (posts.at(row).sqTextId == postId)
            return int(row);
    }
    return -1;
}

std::optional<MemberPageScreen> memberOfPost(const helpData &post, bool author, int commentIndex)
{
    if (author)
        return MemberPageScreen().setUserId(post.sqUserIdString).setOtherImage(post.sqUserImage).setOtherName(post.sqUserNameString);
    if (commentIndex < 0 || commentIndex >= post.sqTextCommentArray.size())
        return std::nullopt;
    const QJsonValue entry = post.sqTextCommentArray.at(commentIndex);
    if (!entry.isObject())
        return std::nullopt;
    const QJsonObject comment = entry.toObject();
    const QString memberId = platform::json::textOrEmpty(comment.value(QStringLiteral("memberId")));
    if (memberId.isEmpty())
        return std::nullopt;
    return MemberPageScreen()
        .setUserId(memberId)
        .setOtherImage(comment.value(QStringLiteral("memberAvatar")))
        .setOtherName(platform::json::textOrEmpty(comment.value(QStringLiteral("memberName"))));
}

QJsonArray sectionObjects(const QJsonValue &data)
{
    QJsonArray objects;
    // Both section helpers skip the same non-object entries, so the i-th object here makes the
    // i-th sectionModel of sectionsFromData.
    for (const QJsonValue &entry : data.toArray()) {
        if (entry.isObject())
            objects.append(entry);
    }
    return objects;
}

QList<sectionModel> sectionsFromData(const QJsonValue &data)
{
    QList<sectionModel> sections;
    for (const QJsonValue &entry : data.toArray()) {
        if (!entry.isObject())
            continue;
        sectionModel section;
        section.modelWithDic(entry.toObject());
        sections.append(section);
    }
    return sections;
}

BarLook BarLook::forOffset(double y)
{
    // For y 100 this gives alpha 0 with shadowed pictures, y 150 alpha 0 but plain, y 225 gives
    // 0.5, and from y 300 on the alpha stays 1.
    if (y < kFadeStart)
        return { 0, false };
    return { std::min(1.0, (y - kFadeStart) / kFadeLength), true };
}

TitlePlacement TitlePlacement::place(double fittedWidth, double W, double H, LeftButtonKind left)
{
    TitlePlacement placement;
    double width = fittedWidth;
    // The label never passes the bar's middle. For W 375, H 64 and fitted 200: 245 exceeds 187.5,
    // so width becomes 142.5, the button is (45, 27, 152.5, 30) and the menu sits at (45, 64).
    if (width + 45 > W / 2)
        width = W / 2 - 45;
    placement.button = QRectF(45, H - 37, width + 10, kHeight);
    placement.menu = QRectF(QPointF(45, H), kMenuSize);
    if (left == LeftButtonKind::Weather) {
        // The weather widget takes the left of the bar; the title moves past it and keeps the
        // button's width.
        if (width + 80 > W / 2)
            width = W / 2 - 70;
        placement.button.moveLeft(80);
        placement.menu.moveLeft(80);
    } else if (left == LeftButtonKind::None) {
        // Only the title button moves; the menu stays at x 45.
        placement.button.moveLeft(15);
    }
    placement.labelWidth = width;
    return placement;
}

SectionsPanel SectionsPanel::forSections(qsizetype count, const QSizeF &overlay, bool shown)
{
    SectionsPanel panel;
    // Five sections already scroll, and the list stops growing at five rows: 3 sections give a
    // 132-point list in a 182-point panel, and 7 give 220 in 270.
    panel.scrolls = count >= 5;
    panel.listHeight = panel.scrolls ? 5 * kRowHeight : double(count) * kRowHeight;
    const double height = panel.listHeight + 50;
    panel.panel = QRectF(0, shown ? overlay.height() - height : overlay.height(), overlay.width(), height);
    panel.list = QRectF(-0.5, kListTop, overlay.width() + 1, panel.listHeight);
    return panel;
}

} // namespace communityfeed
