#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

// One content item of a list page, filled from one item object of a list reply. Every text
// starts empty; `extenDic` starts empty and stays a dictionary; `dataDict` is absent until an
// item object with at least one member fills it.
class NewsListModel {
public:
    NewsListModel() = default;

    // Fills the fields from one item object; a member is taken only when present and not null.
    // `index` is the item's position in its reply; the model does not keep it.
    void newsModelFromDic(const QJsonObject &item, int index = 0);
    static NewsListModel fromDic(const QJsonObject &item, int index = 0);

    QString idStr;
    QString moduleIdStr;
    QString titleStr;
    QString briefStr;
    QString hostStr;
    QString dirStr;
    QString filenameStr;
    QString filepathStr;
    QString outlinkStr;
    QString imgheight;
    QString imgwidth;
    QString content_fromidStr;
    QString publishUser;
    QString source;
    QString hostStr1, dirStr1, filenameStr1, filepathStr1;
    QString hostStr2, dirStr2, filenameStr2, filepathStr2;
    QString hostStr3, dirStr3, filenameStr3, filepathStr3;
    QString cssId;
    QJsonObject extenDic;
    std::optional<QJsonObject> dataDict;
};
