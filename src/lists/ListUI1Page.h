#pragma once

#include "lists/ColumnModel.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

// The `data` of a list reply made into models, or refused when it does not have the form the
// screen can apply: a page is an object whose `listData` is an array of objects and whose
// `compData` is an object of arrays of objects; a column list is an array of objects.
class ListUI1Page {
public:
    struct Column {
        QString mdlId;
        QString mdlName;
    };

    NewsListModelList listData;
    // Whether `compData` was present and not null.
    bool hasCompData { false };
    // Component key ("%@" of the component's id) -> its items; every configured component has
    // an entry, empty when the reply does not mention it.
    QMap<QString, NewsListModelList> compData;

    enum class ApplyMode { Replace, Append };

    // Puts the page's items into a column. Replace empties the column first and, when the page
    // has `compData`, gives every configured component its list; Append only adds to the main
    // list.
    void applyTo(ColumnModel &column, const QList<QJsonObject> &components, ApplyMode mode) const;

    // A missing or null `data` is an empty page (the list empties).
    static std::optional<ListUI1Page> fromData(const QJsonValue &data, const QList<QJsonObject> &components);
    static std::optional<QList<Column>> columnsFromData(const QJsonValue &data);
    // The key a component's items are stored under.
    static QString componentKey(const QJsonObject &component);
};
