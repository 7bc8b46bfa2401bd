/*
 * Wires the chat module into the app: it registers four screen routes, fills the account screens'
 * chat hooks with calls that forward to BVChatHelper, and gives the messaging client a media
 * uploader. The uploader is one lambda that holds a shared RequestSet, which keeps every upload's
 * request until it ends. Each call sends the file as a multipart form with the member's token,
 * turns byte counts into a percentage, and always finishes through done with either an address or
 * an empty string.
 */
#include "chat/ChatRegistration.h"

#include "account/AccountChatHooks.h"
#include "chat/BVChatHelper.h"
#include "chat/BVConversionDetailViewController.h"
#include "chat/BVConversionViewController.h"
#include "chat/BVMessageListViewController.h"
#include "chat/BVMyGroupViewController.h"
#include "core/net/BVHttp.h"
#include "core/net/BVHttpTool.h"
#include "core/net/RequestSet.h"
#include "platform/im/RCIMClient.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"
#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRegistry.h"

namespace {

// The service's pictures and recordings go to the content server's chat upload route, which
// answers their address ({"url"}). Each upload runs to its end (its message waits for the
// address), held with the others by the uploader the client keeps.
platform::im::RCIMClient::MediaUploader mediaUploader()
{
    // Copies of the returned uploader all share this one set of requests.
    auto uploads = std::make_shared<RequestSet>();
    return [uploads](const QByteArray &data, const QString &mimeType, const QString &fileName,
                     std::function<void(int)> progress, std::function<void(const QString &)> done) {
        // The token is read at each upload, so an upload after a change of member carries the
        // current member's token.
        const QJsonObject parameters {
            { QStringLiteral("accessToken"), platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey")) }
        };
        uploads->add(BVHttpTool::upload(
            BVHttp::clientApiBase() + QStringLiteral("/chat/upload"), parameters,
            [data, mimeType, fileName](BVFormData &form) { form.addFormDataWithData(data, QStringLiteral("file"), fileName, mimeType); },
            [progress](qint64, qint64 written, qint64 expected) {
                // Progress is skipped while the total size is unknown or zero; for example, 512 of
                // 2048 bytes reports 25.
                if (progress && expected > 0)
                    progress(int(written * 100 / expected));
            },
            ReplyRule::RequestTool,
            [done](const ReplyEnvelope &reply, const HttpError &error) {
                // A transport error and an unsuccessful reply are handled the same way: done gets
                // an empty address, so the message is still answered.
                if (error.isError() || !reply.isSuccess()) {
                    done(QString());
                    return;
                }
                // The address is taken from the "url" field of the reply's data object.
                done(platform::json::stringOnly(reply.data.toObject().value(QStringLiteral("url"))));
            }));
    };
}

} // namespace

void registerChatScreens()
{
    ScreenRegistry &registry = ScreenRegistry::shared();
    registry.registerScreen<BVMessageListViewController>(QStringLiteral("BVMessageListViewController"));
    // This route takes ConversationScreen parameters, which the group list passes with the group
    // id and type.
    registry.registerScreen<BVConversionViewController, ConversationScreen>(QStringLiteral("BVConversionViewController"));
    registry.registerScreen<BVConversionDetailViewController, ConversationDetailScreen>(
        QStringLiteral("BVConversionDetailViewController"));
    registry.registerScreen<BVMyGroupViewController>(QStringLiteral("BVMyGroupViewController"));

    AccountChatHooks &hooks = AccountChatHooks::shared();
    // Each hook only forwards its arguments to the matching BVChatHelper call.
    hooks.logoffRCIM = [] { BVChatHelper::logoffRCIM(); };
    hooks.toConversationPrivate = [](const QString &memberId) { BVChatHelper::toConversationPrivate(memberId); };
    hooks.toConversationGroup = [](const QString &groupId) { BVChatHelper::toConversationGroup(groupId); };
    // createGroup hands on whatever BVChatHelper::createGroup returns, and its result callback is
    // moved through unchanged.
    hooks.createGroup = [](const QJsonArray &members, std::function<void(int, const QString &, const QJsonValue &)> result) {
        return BVChatHelper::createGroup(members, std::move(result));
    };

    // The uploader is installed once, when the screens are registered.
    platform::im::RCIMClient::sharedRCIMClient().setMediaUploader(mediaUploader());
}
