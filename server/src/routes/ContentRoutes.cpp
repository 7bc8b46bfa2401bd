#include "RouteRegistry.h"
#include "SampleImages.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

namespace server {
namespace {

// Article details: data/content/<id>.json when there is one (the fixtures carry every marker
// kind, links, an outside picture, an editor block and a long body), otherwise an article made
// from the list item of that id. A fixture's "bodyRepeat" {"text", "bytes"} is expanded into its
// pageContent, so a body of megabytes needs no big file.
QJsonObject listItem(const ServerRequest &request, const QString &id)
{
    const QDir lists(request.dataDir + QStringLiteral("/lists"));
    for (const QString &name : lists.entryList({ QStringLiteral("module_*.json") }, QDir::Files, QDir::Name)) {
        const QJsonObject file = request.fixture(QStringLiteral("lists/") + name).toObject();
        QJsonArray items = file.value(QStringLiteral("listData")).toArray();
        const QJsonObject components = file.value(QStringLiteral("compData")).toObject();
        for (auto it = components.begin(); it != components.end(); ++it) {
            for (const QJsonValue &item : it.value().toArray())
                items.append(item);
        }
        for (const QJsonValue &item : items) {
            if (QString::number(item.toObject().value(QStringLiteral("id")).toInteger()) == id)
                return item.toObject();
        }
    }
    return {};
}

QJsonObject articleFromItem(const QJsonObject &item, const QString &id)
{
    const QString title = item.value(QStringLiteral("title")).toString();
    const QString brief = item.value(QStringLiteral("brief")).toString();
    const QJsonObject extend = item.value(QStringLiteral("extendValues")).toObject();
    QJsonObject picture = item.value(QStringLiteral("indexPic")).toObject();
    picture.remove(QStringLiteral("width"));
    picture.remove(QStringLiteral("height"));
    QString body = QStringLiteral("<p>%1</p>").arg(brief.toHtmlEscaped());
    QJsonArray images;
    if (!picture.isEmpty()) {
        body += QStringLiteral("<div z3q_mark=\"pic_0\" style=\"display:none\"></div>");
        images.append(picture);
    }
    body += QStringLiteral("<p>%1</p>").arg(title.toHtmlEscaped());
    return {
        { "id", id.toLongLong() }, { "rid", QStringLiteral("r%1").arg(id) }, { "content_id", id.toLongLong() },
        { "title", title }, { "brief", brief }, { "contentType", item.value(QStringLiteral("contentType")) },
        { "publishTime", extend.value(QStringLiteral("publishTime")) },
        { "source", extend.value(QStringLiteral("source")).isUndefined() ? QJsonValue("-1") : extend.value(QStringLiteral("source")) },
        { "commentOpen", 1 }, { "commentNum", extend.value(QStringLiteral("commentCount")).toInt() },
        { "contentUrl", QStringLiteral("http://www.example.com/content/%1.html").arg(id) },
        { "column_name", QStringLiteral("要闻") },
        { "indexPic", picture.isEmpty() ? QJsonValue() : QJsonValue(picture) },
        { "content", body }, { "pageContent", body }, { "contentImages", images },
        { "contentMaterialList", QJsonObject() },
    };
}

} // namespace

BV_ROUTE("GET", "/content/(\\d{1,9})")(ServerRequest &request, ServerState &)
{
    const QString id = request.pathParam(1);
    QJsonObject article = request.fixture(QStringLiteral("content/%1.json").arg(id)).toObject();
    if (article.isEmpty()) {
        const QJsonObject item = listItem(request, id);
        if (item.isEmpty())
            return error(404, QStringLiteral("内容不存在"));
        return ok(articleFromItem(item, id));
    }
    const QJsonObject repeat = article.take(QStringLiteral("bodyRepeat")).toObject();
    if (!repeat.isEmpty()) {
        const QString text = repeat.value(QStringLiteral("text")).toString();
        const qsizetype bytes = std::clamp<qsizetype>(repeat.value(QStringLiteral("bytes")).toInteger(), 0, 8 << 20);
        QString body = article.value(QStringLiteral("pageContent")).toString();
        if (!text.isEmpty()) {
            const qsizetype unit = text.toUtf8().size();
            QString filler;
            filler.reserve(bytes + text.size());
            for (qsizetype size = 0; size < bytes; size += unit)
                filler += text;
            body.replace(QStringLiteral("{{repeat}}"), filler);
        }
        article.insert(QStringLiteral("pageContent"), body);
        article.insert(QStringLiteral("content"), body);
    }
    return ok(article);
}

// An outside page that asks for a login (HTTP Basic), for the web views' tests.
BV_ROUTE("GET", "/web/login-required")(ServerRequest &, ServerState &)
{
    return ServerReply::raw(QByteArrayLiteral("<html><body><p>login required</p></body></html>"),
                            QStringLiteral("text/html; charset=utf-8"), 401)
        .addHeader(QStringLiteral("WWW-Authenticate"), QStringLiteral("Basic realm=\"sample\""));
}

// Article pictures are fetched with a size segment ("580x/"): the drawing of that name answers.
BV_ROUTE("GET", "/images/generated/(\\d*x\\d*)/(.+)")(ServerRequest &request, ServerState &)
{
    const QString name = QDir::cleanPath(request.pathParam(2));
    if (name.contains(QLatin1String("..")) || name.contains(QLatin1Char('/')))
        return ServerReply::httpError(404, QStringLiteral("no image %1").arg(name));
    if (const std::optional<SampleImages::Image> image = SampleImages::image(QStringLiteral("generated/") + name))
        return ServerReply::raw(image->bytes, image->contentType);
    return ServerReply::httpError(404, QStringLiteral("no image %1").arg(name));
}

} // namespace server
