/*
 * Turns the data of a list reply into a page of item models, or into column descriptions, and
 * refuses with nullopt any shape the screen cannot use. fromData reads listData and, for each
 * configured component, the array stored under that component's key in compData. applyTo then puts
 * a parsed page into a ColumnModel, either replacing its content or appending to it.
 */
#include "lists/ListUI1Page.h"

#include "lists/ListStyle.h"
#include "platform/storage/Json.h"

#include <QtCore/QJsonArray>

#include <memory>

namespace {

std::optional<NewsListModelList> itemsFrom(const QJsonValue &value)
{
    // A missing or null value is an empty list. Anything that is not an array of objects refuses
    // the whole reply.
    if (!platform::json::hasValue(value))
        return NewsListModelList();
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    NewsListModelList items;
    items.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!array.at(i).isObject())
            return std::nullopt;
        auto item = std::make_shared<NewsListModel>();
        // Each item is given its position in the array.
        item->newsModelFromDic(array.at(i).toObject(), int(i));
        items.append(item);
    }
    return items;
}

} // namespace

QString ListUI1Page::componentKey(const QJsonObject &component)
{
    return lists::style::text(component.value(QLatin1String("id")));
}

std::optional<ListUI1Page> ListUI1Page::fromData(const QJsonValue &data, const QList<QJsonObject> &components)
{
    ListUI1Page page;
    if (!platform::json::hasValue(data))
        return page;
    if (!data.isObject())
        return std::nullopt;
    const QJsonObject object = data.toObject();
    std::optional<NewsListModelList> list = itemsFrom(object.value(QLatin1String("listData")));
    if (!list)
        return std::nullopt;
    page.listData = std::move(*list);

    const QJsonValue comp = object.value(QLatin1String("compData"));
    if (!platform::json::hasValue(comp))
        return page;
    // Only a compData that is present but not an object refuses the page; a missing one leaves
    // hasCompData false.
    if (!comp.isObject())
        return std::nullopt;
    page.hasCompData = true;
    const QJsonObject compObject = comp.toObject();
    for (const QJsonObject &component : components) {
        const QString key = componentKey(component);
        // A component the reply does not mention reads as a missing value, so it gets an empty
        // list.
        std::optional<NewsListModelList> items = itemsFrom(compObject.value(key));
        if (!items)
            return std::nullopt;
        page.compData.insert(key, std::move(*items));
    }
    return page;
}

std::optional<QList<ListUI1Page::Column>> ListUI1Page::columnsFromData(const QJsonValue &data)
{
    if (!data.isArray())
        return std::nullopt;
    QList<Column> columns;
    for (const QJsonValue &element : data.toArray()) {
        if (!element.isObject())
            return std::nullopt;
        const QJsonObject object = element.toObject();
        // The id is read the same way as component keys; a missing name becomes empty text.
        columns.append({ lists::style::text(object.value(QLatin1String("id"))),
                         platform::json::textOrEmpty(object.value(QLatin1String("name"))) });
    }
    return columns;
}

void ListUI1Page::applyTo(ColumnModel &column, const QList<QJsonObject> &components, ApplyMode mode) const
{
    if (mode == ApplyMode::Replace) {
        column.mdlComponentsNews.clear();
        column.mdlNews.clear();
        // Without compData, Replace leaves every component empty. A key missing from compData gets
        // an empty list through QMap::value.
        if (hasCompData && !components.isEmpty()) {
            for (const QJsonObject &component : components) {
                const QString key = componentKey(component);
                column.mdlComponentsNews.insert(key, compData.value(key));
            }
        }
    }
    // Append adds the page's listData after the items already there.
    column.mdlNews.append(listData);
}
