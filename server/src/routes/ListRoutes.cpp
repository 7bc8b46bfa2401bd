#include "RouteRegistry.h"
#include "SampleImages.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <cmath>

namespace server {
namespace {

// The list modules' fixtures live in data/lists/:
//   columns.json                       module id -> array of {"id","name"}
//   module_<m>.json                    the list of a module without columns
//   module_<m>_column_<c>.json         the list of one column
// A list file is {"compData": {<component id>: [items]}, "listData": [items]}; the route answers
// pages of listData and the components with the first page only.
constexpr qsizetype PageSize = 20;

bool isIdText(const QString &text)
{
    static const QRegularExpression s_id(QStringLiteral("^[0-9]{1,9}$"));
    return s_id.match(text).hasMatch();
}

QJsonArray columnsOf(const ServerRequest &request, const QString &moduleId)
{
    if (!isIdText(moduleId))
        return {};
    return request.fixture(QStringLiteral("lists/columns.json")).toObject().value(moduleId).toArray();
}

// The list of a module (no column) or of one of its columns; an empty object when there is none.
// A module with columns asked without one (the list screen does so before it knows the columns)
// answers its first column's list.
QJsonObject listOf(const ServerRequest &request, const QString &moduleId, const std::optional<QString> &columnId)
{
    if (!isIdText(moduleId))
        return {};
    if (columnId) {
        if (!isIdText(*columnId))
            return {};
        return request.fixture(QStringLiteral("lists/module_%1_column_%2.json").arg(moduleId, *columnId)).toObject();
    }
    const QJsonValue own = request.fixture(QStringLiteral("lists/module_%1.json").arg(moduleId));
    if (own.isObject())
        return own.toObject();
    const QJsonArray columns = columnsOf(request, moduleId);
    if (columns.isEmpty())
        return {};
    const QString first = QString::number(columns.first().toObject().value(QStringLiteral("id")).toInteger());
    return listOf(request, moduleId, first);
}

// The first item of a page; a missing, negative or unreadable value is the first page.
qsizetype pageStart(const ServerRequest &request)
{
    bool isNumber = false;
    const qlonglong from = request.query.value(QStringLiteral("from")).toLongLong(&isNumber);
    return isNumber && from > 0 ? qsizetype(from) : 0;
}

int scaledSide(int side, int from, int to)
{
    return std::max(1, int(std::lround(double(side) * to / from)));
}

} // namespace

// The column strip of a list module; a module without columns answers an empty array.
BV_ROUTE("GET", "/columns")(ServerRequest &request, ServerState &)
{
    return ok(columnsOf(request, request.param(QStringLiteral("module_id"))));
}

// One page of a module's list: /{guid}/{module}/listcontents[?column_id=C][&from=N].
BV_ROUTE("GET", "/([^/]+)/([^/]+)/listcontents")(ServerRequest &request, ServerState &)
{
    const std::optional<QString> columnId = request.query.contains(QStringLiteral("column_id"))
        ? std::optional<QString>(request.query.value(QStringLiteral("column_id")))
        : std::nullopt;
    const QJsonObject list = listOf(request, request.pathParam(2), columnId);
    const QJsonArray items = list.value(QStringLiteral("listData")).toArray();
    const qsizetype from = pageStart(request);

    QJsonArray page;
    for (qsizetype index = from; index < items.size() && index < from + PageSize; ++index)
        page.append(items.at(index));
    QJsonObject data { { QStringLiteral("listData"), page } };
    const QJsonValue components = list.value(QStringLiteral("compData"));
    if (from == 0 && components.isObject())
        data.insert(QStringLiteral("compData"), components);
    return ok(data);
}

// A picture at the size a cell asks for: the picture address joins a "<w>x<h>/" segment (twice
// the cell's points, either side may be empty) in front of the file name, and the drawing is
// made at that size; one missing side keeps the original's proportions.
BV_ROUTE("GET", "/images/generated/(\\d{0,4})x(\\d{0,4})/(photo|avatar|banner|icon|weather)-(\\d{1,4})x(\\d{1,4})"
                "((?:-\\d{1,2})?\\.(?:png|jpg|jpeg))")(ServerRequest &request, ServerState &)
{
    const int originalWidth = request.pathParam(4).toInt();
    const int originalHeight = request.pathParam(5).toInt();
    int width = request.pathParam(1).toInt();
    int height = request.pathParam(2).toInt();
    if (originalWidth > 0 && originalHeight > 0) {
        if (width <= 0 && height <= 0) {
            width = originalWidth;
            height = originalHeight;
        } else if (height <= 0) {
            height = scaledSide(width, originalWidth, originalHeight);
        } else if (width <= 0) {
            width = scaledSide(height, originalHeight, originalWidth);
        }
    }
    const QString name = QStringLiteral("generated/%1-%2x%3%4")
                             .arg(request.pathParam(3))
                             .arg(width)
                             .arg(height)
                             .arg(request.pathParam(6));
    if (const std::optional<SampleImages::Image> image = SampleImages::image(name))
        return ServerReply::raw(image->bytes, image->contentType);
    return ServerReply::httpError(404, QStringLiteral("no image %1").arg(request.path));
}

} // namespace server
