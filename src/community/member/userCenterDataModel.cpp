#include "community/member/userCenterDataModel.h"

#include "community/common/RecordFields.h"

using namespace community::fields;

namespace {

// A timeline entry reads like a list entry of its group's type, except that a like's post id is
// written as an integer.
userCenterData entryOf(const QString &type, const QJsonObject &entry)
{
    userCenterData data;
    data.pareseCheckMoreDataWithDict(entry, type);
    if (type == QLatin1String("joint"))
        integerText(entry, QStringLiteral("cid"), data.ucId);
    return data;
}

void fillGroup(const QJsonObject &dayData, const QString &key, QList<userCenterData> &list)
{
    const QJsonValue value = dayData.value(key);
    if (!value.isObject())
        return;
    const QJsonObject groupObject = value.toObject();
    list.clear();
    const QJsonValue entries = groupObject.value(QStringLiteral("data"));
    if (!entries.isArray())
        return;
    const QJsonObject date = groupObject.value(QStringLiteral("formatTime")).toObject();
    for (const QJsonValue &entry : entries.toArray()) {
        // Entries that are not objects are skipped in every group.
        if (!entry.isObject())
            continue;
        userCenterData data = entryOf(key, entry.toObject());
        copyText(groupObject, QStringLiteral("more"), data.ucMore);
        copyText(date, QStringLiteral("month"), data.ucMonthStr);
        copyText(date, QStringLiteral("day"), data.ucDayStr);
        list.append(data);
    }
}

} // namespace

void userCenterDataModel::pareseDataWithDict(const QJsonObject &dayData)
{
    fillGroup(dayData, QStringLiteral("joint"), zanArray);
    fillGroup(dayData, QStringLiteral("comment"), commentArray);
    fillGroup(dayData, QStringLiteral("seekhelp"), seekArray);
}
