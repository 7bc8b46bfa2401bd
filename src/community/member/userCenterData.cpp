/*
 * Reads one entry of a member's list from JSON, choosing the keys by list type: a like takes
 * "seekhelpContent" and "cid", a comment "content" and "cid", a post "content", "id" and its
 * pictures. Each branch also sets ucType.
 */
#include "community/member/userCenterData.h"

#include "community/common/RecordFields.h"
#include "core/common/CommonFun.h"

using namespace community::fields;

void userCenterData::pareseCheckMoreDataWithDict(const QJsonValue &entry, const QString &type)
{
    const bool isLike = type == QLatin1String("joint");
    const bool isComment = type == QLatin1String("comment");
    const bool isPost = type == QLatin1String("seekhelp");
    if (!isLike && !isComment && !isPost)
        return;
    const QJsonObject object = entry.toObject();
    // A non-object entry reads as an empty object, and ucDataDic keeps its previous value.
    if (entry.isObject())
        ucDataDic = object;
    if (isLike) {
        copyText(object, QStringLiteral("seekhelpContent"), ucTextStr);
        copyText(object, QStringLiteral("cid"), ucId);
        ucType = QStringLiteral("joint");
    } else if (isComment) {
        copyText(object, QStringLiteral("content"), ucTextStr);
        copyText(object, QStringLiteral("cid"), ucId);
        ucType = QStringLiteral("comment");
    } else {
        copyText(object, QStringLiteral("content"), ucTextStr);
        // A post's brief and its text are both copied from the same "content" key.
        copyText(object, QStringLiteral("content"), ucBrieafStr);
        copyText(object, QStringLiteral("id"), ucId);
        const QJsonValue pictures = object.value(QStringLiteral("contentImage"));
        if (pictures.isArray()) {
            const QJsonArray list = pictures.toArray();
            // The count includes every array item, while the address is taken only from a first
            // item that is an object. For example, [text, object] gives a count of "2" and no
            // picture address.
            ucImageCount = QString::number(list.size());
            if (!list.isEmpty() && list.first().isObject())
                ucImageStr = CommonFun::setImageUrl(list.first(), QSizeF(50, 50));
        }
        // Posts are typed "text", not "seekhelp".
        ucType = QStringLiteral("text");
    }
}
