/*
 * Shared helpers: image addresses built from host, dir, path and name with an optional doubled
 * size segment; integers read from loose JSON; and the member's favourites. Favouriting posts the
 * item's fields with the stored token to the collect endpoints. Each request is held in one
 * process-wide set, the outcome goes to the caller's block, and success is mirrored in the local
 * favourites table. The chat test scans the configured modules.
 */
#include "core/common/CommonFun.h"

#include "core/config/Json_Decoder.h"
#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"
#include "core/net/ReplyEnvelope.h"
#include "core/net/RequestSet.h"
#include "core/store/DataManage.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"

namespace {

// Favourite thumbnails are asked for at this size, which the address doubles to 280x180.
const QSizeF kFavouritePictureSize(140, 90);

QString token()
{
    // Read on every call, so the token of the latest sign-in is sent.
    return platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey"));
}

QString pictureUrl(const CommonFun::Picture &picture, const QSizeF &size)
{
    return CommonFun::setImageUrl(picture.host, picture.dir, picture.filepath, picture.filename, size);
}

QString sizeText(double points)
{
    // Truncates toward zero, then doubles: 70.9 gives "140"; zero or less gives empty text.
    const qint64 whole = qint64(points);
    return whole > 0 ? QString::number(whole * 2) : QString();
}

// Tells `resultBlock` why a favourite call did not go through: a failed transfer, a reply without
// a code (nothing was stored on the server) or a refusal. True when the server accepted it.
bool acceptedOrReported(const ReplyEnvelope &reply, const HttpError &error, const CommonFun::ResultBlock &resultBlock)
{
    // At most one message goes out per failure, checked in this order; a success sends nothing
    // here and leaves the final message to the caller.
    if (error.isError())
        resultBlock(CommonFun::Failed, QStringLiteral("网络异常"));
    else if (!reply.hasVerdict())
        resultBlock(CommonFun::Failed, QStringLiteral("操作失败"));
    else if (reply.isServerError())
        resultBlock(CommonFun::Failed, reply.msg);
    return !error.isError() && reply.isSuccess();
}

// The favourites and unfavourites on their way. Each is the member's act: it runs to its end,
// and the caller's block hears it.
RequestSet &favouriteRequests()
{
    // Created once on first use and never destroyed, so it outlives the screens that start the
    // calls.
    static auto *s_requests = new RequestSet();
    return *s_requests;
}

} // namespace

QString CommonFun::setImageUrl(const QString &host, const QString &dir, const QString &filePath,
                               const QString &fileName, const QSizeF &size)
{
    if (dir.isEmpty())
        return host;
    const QString width = sizeText(size.width());
    const QString height = sizeText(size.height());
    // Host "h/", dir "d/", size 70x45, path "p/", name "f.jpg" give "h/d/140x90/p/f.jpg"; size 0x0
    // gives "h/d/p/f.jpg".
    if (size.width() != 0 || size.height() != 0)
        return host + dir + width + u'x' + height + u'/' + filePath + fileName;
    return host + dir + filePath + fileName;
}

QString CommonFun::setImageUrl(const QJsonValue &picture, const QSizeF &size)
{
    const QJsonObject object = picture.toObject();
    return setImageUrl(platform::json::textOrEmpty(object.value(QStringLiteral("host"))),
                       platform::json::textOrEmpty(object.value(QStringLiteral("dir"))),
                       platform::json::textOrEmpty(object.value(QStringLiteral("filepath"))),
                       platform::json::textOrEmpty(object.value(QStringLiteral("filename"))), size);
}

int CommonFun::intValue(const QJsonValue &value)
{
    return intValue(value, 0);
}

int CommonFun::intValue(const QJsonValue &value, int defaultValue)
{
    // A value that platform::json::hasValue rejects gives the default, 0 in the one-argument form.
    if (!platform::json::hasValue(value))
        return defaultValue;
    return platform::json::intValue(value);
}

void CommonFun::favouriteText(const ArticleFavourite &article, const QString &templateId,
                              ResultBlock resultBlock)
{
    sendFavourite({ { QStringLiteral("accessToken"), token() },
                    { QStringLiteral("type"), QStringLiteral("news") },
                    { QStringLiteral("relationId"), article.ridStr },
                    { QStringLiteral("title"), article.title },
                    { QStringLiteral("brief"), article.contentBrief },
                    { QStringLiteral("templateId"), templateId },
                    { QStringLiteral("picture"), pictureUrl(article.listPicture, kFavouritePictureSize) } },
                  std::move(resultBlock));
}

void CommonFun::favouritePhotos(const PhotosFavourite &photos, ResultBlock resultBlock)
{
    QString pictures;
    // At most the first three pictures are used, each followed by a comma: two pictures give
    // "u1,u2,", none give empty text.
    for (qsizetype i = 0; i < photos.dataArray.size() && i < 3; ++i)
        pictures += pictureUrl(photos.dataArray.at(i), kFavouritePictureSize) + u',';
    sendFavourite({ { QStringLiteral("accessToken"), token() },
                    { QStringLiteral("type"), QStringLiteral("tuji") },
                    { QStringLiteral("relationId"), photos.rid },
                    { QStringLiteral("title"), photos.nameString },
                    { QStringLiteral("brief"), photos.briefString },
                    { QStringLiteral("picture"), pictures } },
                  std::move(resultBlock));
}

void CommonFun::favouriteVideo(const VideoFavourite &video, ResultBlock resultBlock)
{
    sendFavourite({ { QStringLiteral("accessToken"), token() },
                    { QStringLiteral("type"), QStringLiteral("livmedia") },
                    { QStringLiteral("relationId"), video.mdlRid },
                    { QStringLiteral("title"), video.mdlTitle },
                    { QStringLiteral("brief"), video.mdlBrief },
                    { QStringLiteral("picture"), pictureUrl(video.picture, kFavouritePictureSize) } },
                  std::move(resultBlock));
}

void CommonFun::sendFavourite(const QJsonObject &fields, ResultBlock resultBlock)
{
    // Held in the shared set; see favouriteRequests.
    favouriteRequests().add(KWRequest::sharedRequestInstance().request(
        BVHttp::clientApiBase() + QStringLiteral("/member/collect/create"), QStringLiteral("POST"), fields,
        ReplyRule::CodeRequired,
        [resultBlock](const ReplyEnvelope &reply, const HttpError &error) {
            // A refusal reaches the block as a failure before the code 5 check below.
            if (!acceptedOrReported(reply, error, resultBlock)) {
                // 5: already a favourite on the server; its record is mirrored locally.
                if (reply.isServerError() && reply.code == 5 && reply.data.isObject())
                    DataManage::shareDataManage().saveFavouriteData(reply.data.toObject());
                return;
            }
            // A success without an object in data is still reported but leaves the local table
            // unchanged.
            if (reply.data.isObject())
                DataManage::shareDataManage().saveFavouriteData(reply.data.toObject());
            resultBlock(Succeeded, QStringLiteral("已收藏"));
        }));
}

void CommonFun::removeFavourite(const QString &relationId, const QString &type,
                                ResultBlock resultBlock)
{
    // The server id comes from the local row for this relation and type; with no row or no id the
    // delete is sent without one, and nothing local is removed.
    const auto row = DataManage::shareDataManage().queryFavourite(relationId, type);
    QJsonObject fields { { QStringLiteral("accessToken"), token() } };
    QString favouriteId;
    if (row && platform::json::hasValue(row->value(QStringLiteral("id")))) {
        favouriteId = row->value(QStringLiteral("id")).toString();
        fields.insert(QStringLiteral("id"), favouriteId);
    }
    favouriteRequests().add(KWRequest::sharedRequestInstance().request(
        BVHttp::clientApiBase() + QStringLiteral("/member/collect/delete"), QStringLiteral("POST"), fields,
        ReplyRule::CodeRequired,
        [resultBlock, favouriteId](const ReplyEnvelope &reply, const HttpError &error) {
            if (!acceptedOrReported(reply, error, resultBlock))
                return;
            if (!favouriteId.isEmpty())
                DataManage::shareDataManage().deleteFavourite(favouriteId);
            resultBlock(Succeeded, QStringLiteral("已取消收藏"));
        }));
}

bool CommonFun::hasChatModule()
{
    const auto modules = Json_Decoder::get_modulesConfigure();
    for (const auto &module : modules) {
        // Any one module whose ui text is "im" is enough.
        if (module.uiStr() == QLatin1String("im"))
            return true;
    }
    return false;
}
