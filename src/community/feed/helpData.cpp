/*
 * Turns a feed post object, or one entry of a member's related-to-me list, into a helpData's
 * fields through the shared field readers. modelWithDictionary maps the feed keys one by one and
 * builds the avatar address itself from the memberAvatar parts. readRelatedToMeEntry maps a
 * smaller set, asks CommonFun for a 50 by 50 avatar address, and keeps either the pictures or the
 * text. Both read createTime through readTime.
 */
#include "community/feed/helpData.h"

#include "community/common/RecordFields.h"
#include "core/common/CommonFun.h"

using namespace community::fields;

namespace {

// The avatar's four parts joined with the 100x100 size segment, whatever the dir holds; a part
// that is absent or null counts as the empty text.
QString feedAvatarText(const QJsonObject &avatar)
{
    // Each part is read as text, with a missing or null key giving the empty text.
    const auto part = [&](const char *key) {
        return platform::json::textOrEmpty(avatar.value(QLatin1String(key)));
    };
    // For example, host "h/", dir "d/", filepath "p/" and filename "f.jpg" give
    // "h/d/100x100/p/f.jpg".
    return part("host") + part("dir") + QStringLiteral("100x100/") + part("filepath") + part("filename");
}

// Sets the field only when present() finds createTime, so a time already held stays when the
// object lacks the key.
void readTime(const QJsonObject &object, std::optional<QString> &field)
{
    const QJsonValue value = present(object, QStringLiteral("createTime"));
    if (!value.isUndefined())
        field = platform::json::text(value);
}

} // namespace

void helpData::modelWithDictionary(const QJsonObject &post)
{
    const QJsonValue avatar = post.value(QStringLiteral("memberAvatar"));
    // Only an object avatar replaces sqUserImage and its address; any other value leaves both as
    // they were.
    if (avatar.isObject()) {
        sqUserImage = avatar.toObject();
        sqUserImageString = feedAvatarText(avatar.toObject());
    }
    copyText(post, QStringLiteral("memberName"), sqUserNameString);
    // memberId is read with integerText here, while the related-to-me reader uses copyText.
    integerText(post, QStringLiteral("memberId"), sqUserIdString);
    copyText(post, QStringLiteral("location"), sqUserLocation);
    copyText(post, QStringLiteral("content"), sqUserPostBrief);
    copyText(post, QStringLiteral("sectionName"), sqTextModule);
    copyText(post, QStringLiteral("sectionId"), sqTextModuleId);
    copyText(post, QStringLiteral("id"), sqTextId);
    copyText(post, QStringLiteral("jointNum"), sqTextZanCount);
    copyText(post, QStringLiteral("commentNum"), sqTextCommentCount);
    copyArray(post, QStringLiteral("contentImage"), sqTextPicArray);
    copyArray(post, QStringLiteral("comment"), sqTextCommentArray);
    readTime(post, sqTextTime);
    copyText(post, QStringLiteral("is_joint"), sqIsJoint);
}

void helpData::readRelatedToMeEntry(const QJsonObject &entry)
{
    copyText(entry, QStringLiteral("memberId"), sqUserIdString);
    copyText(entry, QStringLiteral("memberName"), sqUserNameString);
    const QJsonValue avatar = present(entry, QStringLiteral("memberAvatar"));
    if (!avatar.isUndefined()) {
        if (avatar.isObject())
            sqUserImage = avatar.toObject();
        // The address is built even when the avatar is not an object, while sqUserImage changes
        // only for an object.
        sqUserImageString = CommonFun::setImageUrl(avatar, QSizeF(50, 50));
    }
    const QJsonValue pictures = entry.value(QStringLiteral("contentImage"));
    // An entry with at least one picture keeps them and leaves sqUserPostBrief as it was; only an
    // entry without pictures copies orgContent into the brief.
    if (pictures.isArray() && !pictures.toArray().isEmpty())
        sqTextPicArray = pictures.toArray();
    else
        copyText(entry, QStringLiteral("orgContent"), sqUserPostBrief);

    const QString type = platform::json::textOrEmpty(entry.value(QStringLiteral("type")));
    // For comment and reply entries the entry's content goes into sqTextCommentCount; any other
    // type, a missing one included, is recorded as "joint".
    if (type == QLatin1String("comment") || type == QLatin1String("reply")) {
        aboutMeType = type;
        copyText(entry, QStringLiteral("content"), sqTextCommentCount);
    } else {
        aboutMeType = QStringLiteral("joint");
    }
    readTime(entry, sqTextTime);
    copyText(entry, QStringLiteral("cid"), sqTextId);
}
