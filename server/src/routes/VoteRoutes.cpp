/*
 * Serves votes read from fixture files, combined with the votes cast since start-up in the state's
 * "votes" area. GET merges the cast counts into each option's voteNum and the voter count into
 * totalVoteNum through withCounts. POST checks the login requirement, the chosen options and the
 * choice limits, then records the device and its counts in one update that refuses any device
 * already listed.
 */
#include "RouteRegistry.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>

namespace server {
namespace {

// Votes: data/votes/<id>.json holds a vote as published; the votes cast since start-up are kept
// in the state's "votes" area as {"<vote id>": {"counts": {"<option id>": n}, "voters": [..]}}.
// 9001 is single choice, 9002 multiple with at most two options, 9003 needs a member, 9004
// says nothing about members and has no votes yet.
QString optionKey(const QJsonValue &id)
{
    // Turns numeric and string ids into the same key, so an option with id 12 matches a request
    // naming "12"; for example, 12.0 becomes "12".
    return id.isDouble() ? QString::number(id.toInteger()) : id.toString();
}

QJsonObject withCounts(QJsonObject vote, const QJsonObject &cast)
{
    const QJsonObject counts = cast.value(QStringLiteral("counts")).toObject();
    QJsonArray options;
    for (const QJsonValue &value : vote.value(QStringLiteral("options")).toArray()) {
        QJsonObject option = value.toObject();
        // Options with no cast votes add 0. For example, a fixture voteNum of 5 with counts {"12":
        // 2} gives 7 for option 12.
        const int added = counts.value(optionKey(option.value(QStringLiteral("id")))).toInt();
        option.insert(QStringLiteral("voteNum"), option.value(QStringLiteral("voteNum")).toInt() + added);
        options.append(option);
    }
    vote.insert(QStringLiteral("options"), options);
    const qsizetype voters = cast.value(QStringLiteral("voters")).toArray().size();
    // Adds one per voter, not per chosen option: a two-option ballot raises totalVoteNum by 1 and
    // each chosen option's voteNum by 1.
    vote.insert(QStringLiteral("totalVoteNum"), vote.value(QStringLiteral("totalVoteNum")).toInt() + int(voters));
    return vote;
}

} // namespace

BV_ROUTE("GET", "/vote/(\\d{1,9})")(ServerRequest &request, ServerState &state)
{
    const QString id = request.pathParam(1);
    const QJsonObject vote = request.fixture(QStringLiteral("votes/%1.json").arg(id)).toObject();
    if (vote.isEmpty())
        return error(404, QStringLiteral("投票不存在"));
    // The path id keys both the fixture file name and the area entry; the route pattern allows up
    // to nine digits.
    return ok(withCounts(vote, state.area(QStringLiteral("votes")).value(id).toObject()));
}

BV_ROUTE("POST", "/vote/(\\d{1,9})")(ServerRequest &request, ServerState &state)
{
    const QString id = request.pathParam(1);
    const QJsonObject vote = request.fixture(QStringLiteral("votes/%1.json").arg(id)).toObject();
    if (vote.isEmpty())
        return error(404, QStringLiteral("投票不存在"));
    const QString device = request.param(QStringLiteral("deviceToken"));
    if (device.isEmpty())
        return error(2, QStringLiteral("缺少设备标识"));
    if (vote.value(QStringLiteral("needLogin")).toBool() && request.param(QStringLiteral("userId")).isEmpty())
        return error(3, QStringLiteral("请先登录"));

    QSet<QString> known;
    for (const QJsonValue &option : vote.value(QStringLiteral("options")).toArray())
        known.insert(optionKey(option.toObject().value(QStringLiteral("id"))));
    const QStringList chosen = request.param(QStringLiteral("optionId")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Empty entries from stray commas are dropped, and duplicates are refused. For example, "3,3"
    // gets error 4, while "3," counts as one option.
    if (chosen.isEmpty() || QSet<QString>(chosen.begin(), chosen.end()).size() != chosen.size())
        return error(4, QStringLiteral("请选择投票"));
    for (const QString &option : chosen) {
        if (!known.contains(option))
            return error(5, QStringLiteral("选项不存在"));
    }
    // optionType is compared as a key, so either 1 or "1" marks single choice. For multiple
    // choice, a maxOption of 0 or a missing one means no cap.
    const bool single = optionKey(vote.value(QStringLiteral("optionType"))) == QLatin1String("1");
    const int cap = vote.value(QStringLiteral("maxOption")).toInt();
    if ((single && chosen.size() > 1) || (!single && cap > 0 && chosen.size() > cap))
        return error(6, QStringLiteral("选项过多"));

    // The duplicate-device check and the count update share one update call, and its return value
    // decides acceptance, so a repeat vote leaves the counts unchanged.
    const bool accepted = state.update(QStringLiteral("votes"), [&](QJsonObject &area) {
        QJsonObject cast = area.value(id).toObject();
        QJsonArray voters = cast.value(QStringLiteral("voters")).toArray();
        if (voters.contains(device))
            return false;
        voters.append(device);
        QJsonObject counts = cast.value(QStringLiteral("counts")).toObject();
        for (const QString &option : chosen)
            counts.insert(option, counts.value(option).toInt() + 1);
        cast.insert(QStringLiteral("voters"), voters);
        cast.insert(QStringLiteral("counts"), counts);
        area.insert(id, cast);
        return true;
    });
    if (!accepted)
        return error(1, QStringLiteral("您已经投过票了"));
    return ok(QJsonObject { { "voteId", id.toLongLong() } });
}

} // namespace server
