/*
 * Reads a section object's id, name, post total and avatar parts into sectionModel; the total goes
 * through integerText, and the four image parts change only when "avatar" is an object, so any
 * other value leaves earlier parts as they were.
 */
#include "community/feed/sectionModel.h"

#include "community/common/RecordFields.h"

using namespace community::fields;

void sectionModel::modelWithDic(const QJsonObject &section)
{
    copyText(section, QStringLiteral("id"), mdlSectionId);
    copyText(section, QStringLiteral("name"), mdlSectionName);
    integerText(section, QStringLiteral("seekhelp_total"), mdlSectionNum);
    const QJsonValue avatar = section.value(QStringLiteral("avatar"));
    if (avatar.isObject()) {
        const QJsonObject picture = avatar.toObject();
        copyText(picture, QStringLiteral("host"), mdlImageHost);
        copyText(picture, QStringLiteral("dir"), mdlImageDir);
        copyText(picture, QStringLiteral("filepath"), mdlImageFilePath);
        copyText(picture, QStringLiteral("filename"), mdlImageFileName);
    }
}
