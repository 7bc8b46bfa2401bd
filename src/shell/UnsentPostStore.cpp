/*
 * Keeps at most one unsent post per module on disk and gives it back. save writes each picture as
 * imageN.png and then post.json into the module's folder, load reads post.json, checks that it
 * names the module asked for and reads back as many pictures as it counts, and discard removes the
 * folder. All three find the folder through folderFor, so a module id always maps to the same
 * place, and every write goes through AtomicFile.
 */
#include "shell/UnsentPostStore.h"

#include "platform/runtime/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

const QString kPostFile = QStringLiteral("post.json");
// A post.json larger than this is not one of ours.
constexpr qint64 kMaxPostFileBytes = 4 * 1024 * 1024;
// Caps the picture count read back from post.json, so a damaged count cannot drive thousands of
// file opens: a count of 1e9 becomes 1000.
constexpr int kMaxPictures = 1000;

// Pictures are numbered from zero in form order: index 2 names image2.png, and save and load use
// the same numbering.
QString pictureName(int index)
{
    return QStringLiteral("image%1.png").arg(index);
}

} // namespace

QString UnsentPostStore::folderFor(const QString &moduleId)
{
    // The module id is configuration text: its digest makes a safe folder name of any id.
    const QByteArray digest = QCryptographicHash::hash(moduleId.toUtf8(), QCryptographicHash::Md5).toHex();
    // The folder is <library>/UnsentPosts/ followed by the 32 lowercase hex digits of the Md5
    // digest, which is plain Latin-1.
    return platform::Paths::library() + QStringLiteral("/UnsentPosts/") + QString::fromLatin1(digest);
}

bool UnsentPostStore::save(const WXExplosiveModel &form)
{
    const QString folder = folderFor(form.mdlModuleId);
    // Each picture is written in order; the first failed write ends save with a log line and
    // false, before post.json is touched.
    for (int i = 0; i < form.mdlImages.size(); ++i) {
        if (const auto error = platform::AtomicFile::write(folder + u'/' + pictureName(i), form.mdlImages.at(i))) {
            platform::Log::line(QStringLiteral("未发送的帖子没有保存: %1").arg(error->description()));
            return false;
        }
    }
    // Latitude is stored from the coordinate's x and longitude from its y, the pairing load reads
    // back; the picture count tells load how many imageN.png files to read.
    const QJsonObject post {
        { QStringLiteral("moduleId"), form.mdlModuleId },
        { QStringLiteral("content"), form.mdlContent },
        { QStringLiteral("sectionId"), form.mdlSectionId },
        { QStringLiteral("location"), form.mdlLocationgString },
        { QStringLiteral("latitude"), form.mdlCoordinate.x() },
        { QStringLiteral("longitude"), form.mdlCoordinate.y() },
        { QStringLiteral("pictures"), int(form.mdlImages.size()) },
    };
    if (const auto error = platform::AtomicFile::write(folder + u'/' + kPostFile, QJsonDocument(post).toJson())) {
        platform::Log::line(QStringLiteral("未发送的帖子没有保存: %1").arg(error->description()));
        return false;
    }
    // Pictures of a longer post kept before.
    for (int i = int(form.mdlImages.size()); QFile::exists(folder + u'/' + pictureName(i)); ++i)
        QFile::remove(folder + u'/' + pictureName(i));
    // The removal of older pictures stops at the first missing index and does not change the
    // result: after a 4-picture post, saving 2 pictures removes image2.png and image3.png.
    return true;
}

std::optional<WXExplosiveModel> UnsentPostStore::load(const QString &moduleId)
{
    const QString folder = folderFor(moduleId);
    QFile file(folder + u'/' + kPostFile);
    // No post.json means no kept post; this is the normal case and is not logged.
    if (!file.exists())
        return std::nullopt;
    if (file.size() > kMaxPostFileBytes || !file.open(QIODevice::ReadOnly)) {
        platform::Log::line(QStringLiteral("未发送的帖子读不出: %1").arg(file.fileName()));
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonObject post = document.object();
    // A post.json that is not a JSON object, or that names a module id other than the one asked
    // for, gives no post.
    if (!document.isObject() || post.value(QStringLiteral("moduleId")).toString() != moduleId) {
        platform::Log::line(QStringLiteral("未发送的帖子读不出: %1").arg(file.fileName()));
        return std::nullopt;
    }
    WXExplosiveModel form;
    form.mdlModuleId = moduleId;
    form.mdlContent = post.value(QStringLiteral("content")).toString();
    form.mdlSectionId = post.value(QStringLiteral("sectionId")).toString();
    form.mdlLocationgString = post.value(QStringLiteral("location")).toString();
    // A missing or non-numeric coordinate falls back to the matching part of kNoCoordinate.
    form.mdlCoordinate = QPointF(post.value(QStringLiteral("latitude")).toDouble(WXExplosiveModel::kNoCoordinate.x()),
                                 post.value(QStringLiteral("longitude")).toDouble(WXExplosiveModel::kNoCoordinate.y()));
    // The count is read as a double so it can be clamped before conversion: 3.7 becomes 3, -2
    // becomes 0, and NaN or infinity becomes 0.
    const double count = post.value(QStringLiteral("pictures")).toDouble();
    const int pictures = std::isfinite(count) ? int(std::clamp(count, 0.0, double(kMaxPictures))) : 0;
    for (int i = 0; i < pictures; ++i) {
        QFile picture(folder + u'/' + pictureName(i));
        // Reading stops at the first picture that will not open, so the form keeps the pictures
        // before it in order and never has a gap.
        if (!picture.open(QIODevice::ReadOnly)) {
            platform::Log::line(QStringLiteral("未发送的帖子少了图片: %1").arg(picture.fileName()));
            break;
        }
        form.mdlImages.append(picture.readAll());
    }
    return form;
}

void UnsentPostStore::discard(const QString &moduleId)
{
    // Removes the module's whole folder, post.json and pictures alike.
    QDir(folderFor(moduleId)).removeRecursively();
}
