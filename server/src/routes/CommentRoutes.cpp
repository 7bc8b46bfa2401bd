#include "MemberStore.h"
#include "RouteRegistry.h"
#include "SampleContent.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace server {
namespace {

// Comments of content items, keyed by the item's detail id: data/comments/<id>.json holds
// {"moderated": bool, "comments": [...]} where each comment's "ageSeconds" becomes its
// "publishTime" on the server's clock (local time). An item without "comments" there (or
// without a file) has as many made-up comments as its article fixture or list item counts
// (SampleContent::generatedComments). Comments posted here lead the first page, newest first;
// on a moderated item they wait for review and are never listed.
constexpr int kDefaultPageSize = 20;
// The made-up comments of one item; ids are <item id> * 1000 + n.
constexpr int kMaxGenerated = 999;
constexpr int kMaxPageSize = 100;
constexpr int kMaxCommentLength = 2000;

QString timeText(qint64 milliseconds)
{
    return QDateTime::fromMSecsSinceEpoch(milliseconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QJsonObject fixtureFor(const ServerRequest &request, const QString &contentId)
{
    return request.fixture(QStringLiteral("comments/%1.json").arg(contentId)).toObject();
}

int intParam(const ServerRequest &request, const QString &name, int fallback)
{
    bool ok = false;
    const int value = request.param(name).toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

BV_ROUTE("GET", "/content/(\\d{1,9})/comments")(ServerRequest &request, ServerState &state)
{
    const QString contentId = request.pathParam(1);
    const int from = std::max(0, intParam(request, QStringLiteral("from"), 0));
    const int size = std::clamp(intParam(request, QStringLiteral("size"), kDefaultPageSize), 0, kMaxPageSize);

    const QJsonArray posted = state.value(QStringLiteral("comments"), contentId).toArray();
    const QJsonValue fixed = fixtureFor(request, contentId).value(QStringLiteral("comments"));
    // The page's share of the posted comments, then of the fixture's or the made-up ones.
    QJsonArray page;
    for (qsizetype i = from; i < posted.size() && i < qsizetype(from) + size; ++i)
        page.append(posted.at(i));
    const int restFrom = int(std::max<qsizetype>(0, from - posted.size()));
    const int restCount = size - int(page.size());
    const QJsonArray rest = fixed.isArray()
        ? fixed.toArray()
        : SampleContent::generatedComments(contentId, std::min(kMaxGenerated, SampleContent::commentCount(request, contentId)),
                                           restFrom, restCount, request.baseUrl);
    const int restOffset = fixed.isArray() ? restFrom : 0;
    const qint64 now = state.now();
    for (int i = restOffset; i < rest.size() && page.size() < size; ++i) {
        QJsonObject comment = rest.at(i).toObject();
        const qint64 age = comment.take(QStringLiteral("ageSeconds")).toInteger();
        comment.insert(QStringLiteral("publishTime"), timeText(now - age * 1000));
        page.append(comment);
    }
    return ok(page);
}

BV_ROUTE("POST", "/content/(\\d{1,9})/comment")(ServerRequest &request, ServerState &state)
{
    const QString contentId = request.pathParam(1);
    const QString content = request.param(QStringLiteral("content"));
    if (content.trimmed().isEmpty())
        return error(1, QStringLiteral("评论内容不能为空"));
    if (content.size() > kMaxCommentLength)
        return error(1, QStringLiteral("评论内容过长"));

    MemberStore &members = state.members();
    members.seedIfNeeded(request);
    const QJsonObject member =
        members.memberByToken(request.param(QStringLiteral("accessToken"))).value_or(QJsonObject());
    const QString memberId =
        member.isEmpty() ? QStringLiteral("0") : QString::number(member.value(QStringLiteral("memberId")).toInteger());
    QString name = member.value(QStringLiteral("nickName")).toString();
    if (name.isEmpty())
        name = member.isEmpty() ? QStringLiteral("网友") : member.value(QStringLiteral("memberName")).toString();

    QJsonObject comment {
        { "id", QString::number(state.nextId(QStringLiteral("comment"), 90001)) },
        { "tableName", QStringLiteral("article_comment") },
        { "nickName", name },
        { "content", content },
        { "memberId", memberId },
        { "memberType", member.isEmpty() ? QStringLiteral("0") : member.value(QStringLiteral("type")).toString() },
        { "publishTime", timeText(state.now()) },
        { "userName", name },
    };
    if (member.value(QStringLiteral("avatar")).isObject())
        comment.insert(QStringLiteral("avatar"), member.value(QStringLiteral("avatar")));

    const bool moderated = fixtureFor(request, contentId).value(QStringLiteral("moderated")).toBool();
    const QString area = moderated ? QStringLiteral("commentsAwaitingReview") : QStringLiteral("comments");
    state.update(area, [&](QJsonObject &comments) {
        QJsonArray list = comments.value(contentId).toArray();
        list.prepend(comment);
        comments.insert(contentId, list);
    });
    return ok(QJsonObject { { "state", moderated ? 0 : 1 }, { "id", comment.value(QStringLiteral("id")) } });
}

} // namespace server
