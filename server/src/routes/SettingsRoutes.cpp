/*
 * Serves the client app's settings endpoints on loopback: two report forms, a feedback form with a
 * per-device read-back, an about page, a background-image catalogue, and a picture route that
 * renders the catalogue's images at a chosen size. Every write goes through append, which reads a
 * list from a ServerState area, adds one record and writes the list back inside a single
 * state.update call. fields copies named request parameters into that record. The catalogue and
 * the picture route share one file-naming scheme, so any address the catalogue builds must still
 * match the picture route's pattern.
 */
#include "RouteRegistry.h"
#include "SampleImages.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

namespace server {
namespace {

// Lists the kinds a report may name in its "type" parameter; a missing or unlisted type is
// refused. The list is built once, on the first call, and returned by reference.
const QStringList &reportTypes()
{
    static const QStringList types { QStringLiteral("seekhelp"), QStringLiteral("seekhelp_comment"),
                                     QStringLiteral("article_comment"), QStringLiteral("member"),
                                     QStringLiteral("group") };
    return types;
}

// Appends the record to the list kept under `key` in the area.
void append(ServerState &state, const QString &area, const QString &key, const QJsonObject &record)
{
    // Reading, appending and writing back all happen inside one update callback, so the list is
    // replaced as a whole. A missing key reads as an empty array, so the first record starts a new
    // list.
    state.update(area, [&](QJsonObject &content) {
        QJsonArray list = content.value(key).toArray();
        list.append(record);
        content.insert(key, list);
    });
}

// Stores every named parameter as a key, even one the request lacks; such a key gets whatever
// request.param returns for an absent name.
QJsonObject fields(const ServerRequest &request, const QStringList &names)
{
    QJsonObject record;
    for (const QString &name : names)
        record.insert(name, request.param(name));
    return record;
}

} // namespace

// The report form: a reason, a description and a known kind; kept in "reports" → "list".
BV_ROUTE("POST", "/app/report")(ServerRequest &request, ServerState &state)
{
    const QString type = request.param(QStringLiteral("type"));
    // All three checks must pass. For example, type "article" with both reason and content is
    // still refused because it is not one of the five listed kinds.
    if (request.param(QStringLiteral("reason")).isEmpty() || request.param(QStringLiteral("content")).isEmpty()
        || !reportTypes().contains(type))
        return error(1, QStringLiteral("参数错误"));
    const QJsonObject record = fields(request, { QStringLiteral("isDebug"), QStringLiteral("clientType"),
                                                 QStringLiteral("telePhone"), QStringLiteral("system"),
                                                 QStringLiteral("deviceToken"), QStringLiteral("appVersion"),
                                                 QStringLiteral("model"), QStringLiteral("reason"),
                                                 QStringLiteral("content"), QStringLiteral("memberId"),
                                                 QStringLiteral("type"), QStringLiteral("relationId"),
                                                 QStringLiteral("relationContent"), QStringLiteral("relationComment"),
                                                 QStringLiteral("tableName"), QStringLiteral("reportedUname"),
                                                 QStringLiteral("reportedUid") });
    append(state, QStringLiteral("reports"), QStringLiteral("list"), record);
    // The returned id comes from a separate counter and is never written into the record, so the
    // kept report carries no id.
    return ok(QJsonObject { { QStringLiteral("id"), state.nextId(QStringLiteral("report")) } });
}

// The settings screen's report box: a text about the application; kept in "reports" → "app".
BV_ROUTE("POST", "/app/([^/]+)/report")(ServerRequest &request, ServerState &state)
{
    if (request.param(QStringLiteral("content")).isEmpty())
        return error(1, QStringLiteral("内容不能为空"));
    QJsonObject record = fields(request, { QStringLiteral("isDebug"), QStringLiteral("appId"),
                                           QStringLiteral("clientType"), QStringLiteral("appVersion"),
                                           QStringLiteral("deviceToken"), QStringLiteral("content"),
                                           QStringLiteral("memberId"), QStringLiteral("model"),
                                           QStringLiteral("system") });
    // The app segment from the path is stored beside the form's appId parameter; the two are never
    // compared.
    record.insert(QStringLiteral("app"), request.pathParam(1));
    append(state, QStringLiteral("reports"), QStringLiteral("app"), record);
    return ok();
}

// The about page: an HTML text with a plain and a secure link and a script that would mark the
// page if it ran.
BV_ROUTE("GET", "/app/([^/]+)/aboutus")(ServerRequest &request, ServerState &)
{
    // Only the plain link is built from request.baseUrl (%1). The secure link points at a fixed
    // https loopback address and the mail link is fixed, so neither follows the server's base URL.
    const QString html = QStringLiteral(
        "<html><head><meta charset=\"utf-8\"><title>关于我们</title></head><body>"
        "<h3>柏谷新闻</h3><p id=\"intro\">柏谷新闻是柏谷传媒的新闻客户端。</p>"
        "<p><a id=\"plain\" href=\"%1/about/plain.html\">官方网站</a></p>"
        "<p><a id=\"secure\" href=\"https://127.0.0.1/about/secure.html\">安全链接</a></p>"
        "<p><a id=\"mail\" href=\"mailto:service@example.com\">联系我们</a></p>"
        "<script>document.title = 'script ran'; document.getElementById('intro').textContent = 'script ran';</script>"
        "</body></html>")
                             .arg(request.baseUrl);
    return ok(html);
}

// The feedback conversation of one device: each feedback with the operators' replies.
BV_ROUTE("GET", "/app/([^/]+)/feedbacks")(ServerRequest &request, ServerState &state)
{
    const QString device = request.param(QStringLiteral("deviceToken"));
    if (device.isEmpty())
        return error(1, QStringLiteral("缺少设备标识"));
    // Feedback is keyed by device token inside the "feedback" area. A device with no stored
    // feedback reads as an empty array rather than an error.
    return ok(state.value(QStringLiteral("feedback"), device).toArray());
}

// A new feedback: kept under its device token with an operator reply.
BV_ROUTE("POST", "/app/([^/]+)/feedback")(ServerRequest &request, ServerState &state)
{
    const QString device = request.param(QStringLiteral("deviceToken"));
    const QString content = request.param(QStringLiteral("content"));
    if (device.isEmpty() || content.isEmpty())
        return error(1, QStringLiteral("参数错误"));
    // One timestamp, formatted from state.now() in milliseconds, is used for both create_time and
    // the reply's replyTime, so the two always match.
    const QString now = QDateTime::fromMSecsSinceEpoch(state.now()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Every feedback gets this same canned reply immediately, inside the same request.
    const QJsonObject reply { { QStringLiteral("content"), QStringLiteral("感谢您的建议，我们会尽快改进。") },
                              { QStringLiteral("replyTime"), now } };
    QJsonObject feedback = fields(request, { QStringLiteral("clientType"), QStringLiteral("appVersion"),
                                             QStringLiteral("appId"), QStringLiteral("system"),
                                             QStringLiteral("model"), QStringLiteral("contact") });
    // content is inserted separately because the list passed to fields leaves it out; the value
    // inserted is the one already checked to be non-empty.
    feedback.insert(QStringLiteral("content"), content);
    feedback.insert(QStringLiteral("create_time"), now);
    feedback.insert(QStringLiteral("reply"), QJsonArray { reply });
    // The device token is the list key, so each device keeps one growing list, and the feedbacks
    // route returns it in insertion order.
    append(state, QStringLiteral("feedback"), device, feedback);
    return ok();
}

// The application's background images: "id" 0 is the configured home background, one has no
// id and one no "dir" (its pictures are asked for with "!square" and "!default568x2").
BV_ROUTE("GET", "/homebgimages")(ServerRequest &request, ServerState &)
{
    if (request.param(QStringLiteral("app_id")).isEmpty())
        return error(1, QStringLiteral("缺少应用标识"));
    const QString host = request.baseUrl + QStringLiteral("/bgimages/");
    QJsonArray images;
    // Builds one catalogue entry. An undefined id leaves the "id" key out entirely, which differs
    // from sending an empty or null id.
    const auto image = [&](const QJsonValue &id, const QString &dir, int number) {
        QJsonObject entry { { QStringLiteral("host"), host },
                            { QStringLiteral("dir"), dir },
                            { QStringLiteral("filepath"), QStringLiteral("2026/") },
                            { QStringLiteral("filename"), QStringLiteral("scene-%1.jpg").arg(number) } };
        if (!id.isUndefined())
            entry.insert(QStringLiteral("id"), id);
        images.append(entry);
    };
    // Image 0's id is the string "0", while images 1 to 4 and 6 get numeric ids, so clients see
    // both id types.
    image(QStringLiteral("0"), QStringLiteral("bg/"), 0);
    for (int number = 1; number <= 4; ++number)
        image(number, QStringLiteral("bg/"), number);
    image(QJsonValue(QJsonValue::Undefined), QStringLiteral("bg/"), 5);
    // An empty dir makes the picture address start directly with the year folder, which the
    // picture route accepts through its optional dir group.
    image(6, QStringLiteral(""), 6);
    return ok(images);
}

// The background pictures: "<dir><W>x<H>/<path><name>" at that size, "<name>!square" at
// 170 x 170, "<name>!default568x2" at 640 x 1136 and a plain address at 600 x 900.
BV_ROUTE("GET", "/bgimages/(.+)")(ServerRequest &request, ServerState &)
{
    // Accepts an optional lower-case dir, an optional WxH folder of up to four digits per side, a
    // four-digit folder, then scene-N.jpg with a one- or two-digit N and an optional suffix. For
    // example, "bg/320x480/2026/scene-3.jpg" yields 320 x 480, picture 3.
    static const QRegularExpression s_name(
        QStringLiteral(R"(^(?:[a-z]+/)?(?:(\d{1,4})x(\d{1,4})/)?\d{4}/scene-(\d{1,2})\.jpg(!square|!default568x2)?$)"));
    const QRegularExpressionMatch match = s_name.match(request.pathParam(1));
    if (!match.hasMatch())
        return ServerReply::httpError(404, QStringLiteral("no background %1").arg(request.pathParam(1)));
    int width = 600;
    int height = 900;
    // An explicit size folder wins over a suffix. For example,
    // "bg/100x100/2026/scene-1.jpg!square" is served at 100 x 100, not 170 x 170.
    if (!match.captured(1).isEmpty()) {
        width = match.captured(1).toInt();
        height = match.captured(2).toInt();
    } else if (match.captured(4) == QLatin1String("!square")) {
        width = height = 170;
    } else if (match.captured(4) == QLatin1String("!default568x2")) {
        width = 640;
        height = 1136;
    }
    // The number goes through toInt, so "scene-03" and "scene-3" request the same generated file.
    // A size with no generated sample gets a 404.
    const std::optional<SampleImages::Image> picture = SampleImages::image(
        QStringLiteral("generated/photo-%1x%2-%3.jpg").arg(width).arg(height).arg(match.captured(3).toInt()));
    if (!picture)
        return ServerReply::httpError(404, QStringLiteral("no background"));
    return ServerReply::raw(picture->bytes, picture->contentType);
}

} // namespace server
