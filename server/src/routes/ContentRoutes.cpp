#include "RouteRegistry.h"
#include "SampleContent.h"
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

// An image set made from its list item: "rid" equal to its id, pictures drawn by the image
// generator. 801001 has 12 pictures with descriptions of different lengths, 801002 has its
// comments closed, 801004 has no pictures, 801006 has an animated GIF second and 801007 a
// 4000 x 3000 picture first; the others have 4.
QJsonObject imageSetFromItem(const QJsonObject &item, const QString &id)
{
    static const QStringList briefs = {
        QStringLiteral("湖面结起薄冰，残荷在雪中静立。"),
        QStringLiteral("清晨的断桥游人如织，大家排队等待拍下第一缕阳光照在雪上的画面。"),
        QStringLiteral("短"),
        QStringLiteral("雪后初晴，远山如黛，近水含烟。摄影爱好者们早早架起三脚架，等待光线最好的时刻。"
                       "有人说，这是一年中西湖最美的几天，也是最考验耐心的几天：风一吹，枝头的雪就落了。"
                       "而对于住在湖边的老人来说，这样的景色年年都有，却年年看不够。"),
    };
    const QString title = item.value(QStringLiteral("title")).toString();
    const QJsonObject indexPic = item.value(QStringLiteral("indexPic")).toObject();
    int count = 4;
    if (id == QStringLiteral("801001"))
        count = 12;
    else if (id == QStringLiteral("801004"))
        count = 0;
    QJsonArray pictures;
    for (int i = 0; i < count; ++i) {
        const QJsonObject pic {
            { "host", indexPic.value(QStringLiteral("host")) },
            { "dir", indexPic.value(QStringLiteral("dir")) },
            { "filepath", QStringLiteral("") },
            { "filename", id == QStringLiteral("801006") && i == 1 ? QStringLiteral("photo-320x240-1.gif")
                          : id == QStringLiteral("801007") && i == 0 ? QStringLiteral("photo-4000x3000-2.jpg")
                                                                     : QStringLiteral("photo-640x480-%1.jpg").arg(i % 100) },
        };
        pictures.append(QJsonObject {
            { "id", QStringLiteral("%1%2").arg(id).arg(i + 1, 2, 10, QLatin1Char('0')) },
            { "tuji_id", id },
            { "title", QStringLiteral("%1（%2）").arg(title).arg(i + 1) },
            { "brief", QStringLiteral("第%1张：%2").arg(i + 1).arg(briefs.at(i % briefs.size())) },
            { "pic", pic },
        });
    }
    return {
        { "id", id.toLongLong() }, { "rid", id }, { "title", title },
        { "brief", item.value(QStringLiteral("brief")) }, { "contentType", QStringLiteral("tuji") },
        { "bundle_id", QStringLiteral("news") }, { "columnID", QStringLiteral("8") },
        { "comment_num", item.value(QStringLiteral("extendValues")).toObject().value(QStringLiteral("commentCount")).toInt() },
        { "commentOpen", id == QStringLiteral("801002") ? 0 : 1 },
        { "contentUrl", QStringLiteral("http://www.example.com/tuji/%1.html").arg(id) },
        { "tujiPics", pictures },
    };
}

// A video made from its list item: "rid" equal to its id, the poster from the item's picture and
// the stream on the sample clip. 221001 has its comments closed, 221002 has no brief.
QJsonObject videoFromItem(const ServerRequest &request, const QJsonObject &item, const QString &id)
{
    const QJsonObject extend = item.value(QStringLiteral("extendValues")).toObject();
    QJsonObject picture = item.value(QStringLiteral("indexPic")).toObject();
    picture.remove(QStringLiteral("width"));
    picture.remove(QStringLiteral("height"));
    const QString title = item.value(QStringLiteral("title")).toString();
    const QString brief = id == QStringLiteral("221002")
        ? QString()
        : QStringLiteral("%1。镜头跟随现场的每一个瞬间，记录下台前幕后的故事，也记录下观众的笑声与掌声。").arg(title);
    return {
        { "id", id.toLongLong() }, { "rid", id }, { "title", title }, { "brief", brief },
        { "contentType", QStringLiteral("livmedia") }, { "bundle_id", QStringLiteral("livmedia") },
        { "source", extend.value(QStringLiteral("source")).toString() },
        { "publishTime", QStringLiteral("2026-12-14 20:30") },
        { "commentOpen", id == QStringLiteral("221001") ? 0 : 1 },
        { "commentNum", extend.value(QStringLiteral("commentCount")).toInt() },
        { "contentUrl", QStringLiteral("http://www.example.com/video/%1.html").arg(id) },
        { "indexPic", picture },
        { "video", QJsonObject { { "host", request.baseUrl + QStringLiteral("/media") }, { "dir", QString() },
                                 { "filepath", QString() }, { "filename", QStringLiteral("sample-4s.mp4") } } },
    };
}

} // namespace

BV_ROUTE("GET", "/content/(\\d{1,9})")(ServerRequest &request, ServerState &)
{
    const QString id = request.pathParam(1);
    QJsonObject article = request.fixture(QStringLiteral("content/%1.json").arg(id)).toObject();
    if (article.isEmpty()) {
        const QJsonObject item = SampleContent::listItem(request, id);
        if (item.isEmpty())
            return error(404, QStringLiteral("内容不存在"));
        if (item.value(QStringLiteral("contentType")).toString() == QStringLiteral("tuji"))
            return ok(imageSetFromItem(item, id));
        if (item.value(QStringLiteral("contentType")).toString() == QStringLiteral("livmedia"))
            return ok(videoFromItem(request, item, id));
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
