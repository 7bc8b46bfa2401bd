/*
 * Parses vote JSON objects into a VoteModel and its list of OptionsModel. Every key goes through
 * ifPresent, so an absent or null key leaves the field's earlier value, and loading again over the
 * same model overwrites only the keys present. Options are appended, not replaced, so a second
 * load over the same model adds its options after the first ones.
 */
#include "media/VoteModel.h"

#include "platform/storage/Json.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace {

// Calls `take` with the value of `key` when it is present and not null.
template <class Take>
void ifPresent(const QJsonObject &object, const char *key, Take &&take)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (platform::json::hasValue(value))
        take(value);
}

} // namespace

void OptionsModel::loadModelWithDic(const QJsonValue &dic)
{
    // A value that is not an object gives an empty object here, so nothing is changed.
    const QJsonObject object = dic.toObject();
    ifPresent(object, "id", [this](const QJsonValue &v) { m_idStr = platform::json::text(v); });
    ifPresent(object, "title", [this](const QJsonValue &v) { m_titleStr = platform::json::text(v); });
    ifPresent(object, "voteNum", [this](const QJsonValue &v) { m_voteNum = platform::json::intValue(v); });
}

void VoteModel::loadModelWithDic(const QJsonValue &dic)
{
    using namespace platform::json;
    const QJsonObject object = dic.toObject();
    ifPresent(object, "id", [this](const QJsonValue &v) { m_idStr = text(v); });
    ifPresent(object, "title", [this](const QJsonValue &v) { m_titleStr = text(v); });
    ifPresent(object, "totalVoteNum", [this](const QJsonValue &v) {
        // One key fills both totals with the same number.
        m_totalVotePeopleNum = intValue(v);
        m_totalVote = intValue(v);
    });
    ifPresent(object, "needLogin", [this](const QJsonValue &v) {
        // The flag is stored as the text "1" or "0", the form that needsMember compares against
        // "0".
        m_isUserlogin = boolValue(v) ? QStringLiteral("1") : QStringLiteral("0");
    });
    ifPresent(object, "optionType", [this](const QJsonValue &v) { m_optionType = text(v); });
    ifPresent(object, "maxOption", [this](const QJsonValue &v) { m_maxOptionNum = intValue(v); });
    ifPresent(object, "brief", [this](const QJsonValue &v) { m_briefStr = text(v); });
    ifPresent(object, "publishTime", [this](const QJsonValue &v) { m_timeStr = text(v); });
    // The picture parts are read only when indexPic is an object; each part is still optional.
    const QJsonValue picture = object.value(QStringLiteral("indexPic"));
    if (picture.isObject()) {
        const QJsonObject parts = picture.toObject();
        ifPresent(parts, "host", [this](const QJsonValue &v) { m_hostStr = text(v); });
        ifPresent(parts, "dir", [this](const QJsonValue &v) { m_dirStr = text(v); });
        ifPresent(parts, "filepath", [this](const QJsonValue &v) { m_filePathStr = text(v); });
        ifPresent(parts, "filename", [this](const QJsonValue &v) { m_fileNameStr = text(v); });
    }
    const QJsonValue options = object.value(QStringLiteral("options"));
    if (options.isArray()) {
        for (const QJsonValue &element : options.toArray()) {
            if (!element.isObject())
                continue;
            // Each object element becomes its own option, loaded by the same present-and-not-null
            // rule.
            auto option = std::make_shared<OptionsModel>();
            option->loadModelWithDic(element);
            m_chooseArray.append(option);
        }
    }
}
