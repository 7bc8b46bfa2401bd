#pragma once

#include "lists/NewsListModel.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <memory>

using NewsListModelPtr = std::shared_ptr<NewsListModel>;
using NewsListModelList = QList<NewsListModelPtr>;

// One column of a list module: its id and name from the columns reply and the items of the
// pages loaded so far.
class ColumnModel {
public:
    QString mdlId;
    QString mdlName;
    qint64 mdlIndex { 0 };
    NewsListModelList mdlNews;
    NewsListModelList mdlTopNews;
    // Component key text -> the component's items of the current first page.
    QMap<QString, NewsListModelList> mdlComponentsNews;
    bool mdlShouldLoad { true };
};
