/*
 * Fills the article model and its media helpers from the detail JSON. Each field goes through
 * copyText, which changes a field only when its value is present in the platform's sense, so a
 * partial reload keeps earlier values. modelWithDict cleans the page HTML and keeps the media
 * dictionary. It also lists the plain pictures twice: their addresses in normalImgArray and their
 * models in pictureMedia under pic_<position>. picture and imageIndexForKey later read these while
 * the page builder resolves markers.
 */
#include "content/ContextModel.h"

#include "core/text/TextRegex.h"

#include "platform/runtime/Scheduler.h"
#include "platform/storage/Json.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>

#include <algorithm>
#include <limits>

namespace {

QJsonValue present(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    // Absent values and non-values both come back as Undefined, so callers test one case.
    return platform::json::hasValue(value) ? value : QJsonValue(QJsonValue::Undefined);
}

void copyText(const QJsonObject &object, const QString &key, QString &field)
{
    const QJsonValue value = present(object, key);
    // A missing value leaves the field as it was.
    if (!value.isUndefined())
        field = platform::json::text(value);
}

} // namespace

MediaModel MediaModel::fromAddressParts(const QJsonObject &parts)
{
    MediaModel model;
    copyText(parts, QStringLiteral("host"), model.host);
    copyText(parts, QStringLiteral("dir"), model.dir);
    copyText(parts, QStringLiteral("filepath"), model.filepath);
    copyText(parts, QStringLiteral("filename"), model.filename);
    return model;
}

void VoteData::fill(const QJsonObject &entry)
{
    copyText(entry, QStringLiteral("id"), idStr);
    copyText(entry, QStringLiteral("title"), titleStr);
    totalVote = int(platform::json::integerValue(entry.value(QStringLiteral("preson_count"))));
    copyText(entry, QStringLiteral("option_type"), optionType);
    copyText(entry, QStringLiteral("describes"), briefStr);
    copyText(entry, QStringLiteral("create_time"), timeStr);
    const QJsonValue options = entry.value(QStringLiteral("option_title"));
    // Without an option array, the options list is left untouched.
    if (!options.isArray())
        return;
    for (const QJsonValue &value : options.toArray()) {
        // A non-object element still adds an option, with empty text fields.
        const QJsonObject option = value.toObject();
        OptionsData data;
        copyText(option, QStringLiteral("id"), data.idStr);
        copyText(option, QStringLiteral("title"), data.titleStr);
        data.voteNum = int(platform::json::integerValue(option.value(QStringLiteral("single_total"))));
        chooseArray.append(data);
    }
}

QString ContextModel::cleaned(const QString &html)
{
    QString text = html;
    // A run of &nbsp; right after an opening <p> is removed, so "<p>&nbsp;&nbsp;Hi" becomes
    // "<p>Hi". Each match replaces its first case-insensitive occurrence, so repeated runs are
    // handled one per match.
    const QStringList matches = TextRegex::allMatches(QStringLiteral("<p>(&nbsp;){1,}"), text);
    for (const QString &match : matches) {
        const qsizetype at = text.indexOf(match, 0, Qt::CaseInsensitive);
        if (at >= 0)
            text.replace(at, match.size(), QStringLiteral("<p>"));
    }
    return text;
}

void ContextModel::modelWithDict(const QJsonValue &detailValue)
{
    // A non-object clears only dataDic; every other field keeps its previous value.
    if (!detailValue.isObject()) {
        dataDic.reset();
        return;
    }
    const QJsonObject detail = detailValue.toObject();
    dataDic = detail;
    if (const QJsonValue content = present(detail, QStringLiteral("content")); !content.isUndefined())
        htmlContent = cleaned(platform::json::text(content));
    if (const QJsonValue page = present(detail, QStringLiteral("pageContent")); !page.isUndefined())
        htmlPageContent = cleaned(platform::json::text(page));
    // mediaDic is replaced only by an object; any other value keeps the previous dictionary.
    if (const QJsonValue media = detail.value(QStringLiteral("contentMaterialList")); media.isObject())
        mediaDic = media.toObject();

    if (const QJsonValue images = detail.value(QStringLiteral("contentImages")); images.isArray()) {
        // A reload lists the pictures afresh instead of adding them again.
        pictureMedia.clear();
        normalImgArray.clear();
        const QJsonArray list = images.toArray();
        for (qsizetype n = 0; n < list.size(); ++n) {
            const QJsonObject element = list.at(n).toObject();
            MediaModel model = MediaModel::fromAddressParts(element);
            // Any query is cut from the file name: "a.jpg?w=1" becomes "a.jpg".
            model.filename = model.filename.section(QLatin1Char('?'), 0, 0);
            copyText(element, QStringLiteral("brief"), model.brief);
            copyText(element, QStringLiteral("is_outlink"), model.isOutLink);
            // Elements that carry an id are left out of both lists, yet keys still number by
            // position in the whole array. For [no id, id, no id] the keys are pic_0 and pic_2,
            // with image indexes 0 and 1.
            if (platform::json::hasValue(element.value(QStringLiteral("id"))))
                continue;
            model.imageIndex = int(normalImgArray.size());
            normalImgArray.append(model.address());
            pictureMedia[QStringLiteral("pic_%1").arg(n)] = model;
        }
    }

    copyText(detail, QStringLiteral("id"), id_);
    copyText(detail, QStringLiteral("commentOpen"), iscomment);
    copyText(detail, QStringLiteral("title"), title);
    copyText(detail, QStringLiteral("brief"), contentBrief);
    copyText(detail, QStringLiteral("publishTime"), time);
    copyText(detail, QStringLiteral("source"), source);
    copyText(detail, QStringLiteral("bundle_id"), bundle);
    copyText(detail, QStringLiteral("contentType"), module);
    copyText(detail, QStringLiteral("commentNum"), commNum);
    copyText(detail, QStringLiteral("contentUrl"), contentUrl);
    copyText(detail, QStringLiteral("column_name"), columnName);
    copyText(detail, QStringLiteral("rid"), ridStr);
    copyText(detail, QStringLiteral("content_id"), contentId);
    // A source of "-1" is kept as empty text.
    if (source == QLatin1String("-1"))
        source.clear();

    const QJsonValue indexPic = present(detail, QStringLiteral("indexPic"));
    // The list picture parts are read only from an object; any other value leaves them as they
    // were.
    if (indexPic.isObject()) {
        const QJsonObject parts = indexPic.toObject();
        copyText(parts, QStringLiteral("host"), listHost);
        copyText(parts, QStringLiteral("dir"), listDir);
        copyText(parts, QStringLiteral("filepath"), listFilepath);
        copyText(parts, QStringLiteral("filename"), listFilename);
    }
}

const MediaModel *ContextModel::picture(const QString &key) const
{
    auto it = pictureMedia.find(key);
    // The pointer points into pictureMedia, so it lasts only until a reload that lists pictures
    // clears the map.
    return it == pictureMedia.end() ? nullptr : &it->second;
}

int ContextModel::imageIndexForKey(const QString &key) const
{
    // A known key answers with its stored position in normalImgArray.
    if (const MediaModel *model = picture(key); model && model->imageIndex >= 0)
        return model->imageIndex;
    // Any other key uses the number after "pic_", so "pic_7" gives 7. This number counts every
    // element of contentImages, not only the kept ones. A key without "pic_" gives 0.
    const qsizetype at = key.indexOf(QLatin1String("pic_"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return 0;
    // The page's scripts write the key: a number beyond 32 bits stays at the nearest end.
    const qint64 number = platform::json::integerValue(key.mid(at + 4));
    return int(std::clamp<qint64>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString ContextModel::Time(const QJsonValue &seconds)
{
    // Shows seconds since the epoch as time in the scheduler's time zone, in the same pattern
    // compareTime parses.
    const qint64 value = platform::json::integerValue(seconds);
    return QDateTime::fromSecsSinceEpoch(value, platform::Scheduler::instance().timeZone())
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
