/*
 * Turns outgoing messages into stored records and hands them to the session. sendMessage takes a
 * snapshot of the store, user and status under the Impl mutex, rejects bad targets, and stores an
 * offline message as Failed. Otherwise it reserves an id, sends, and inserts the result from the
 * session's callback. sendMediaMessage writes the bytes beside the store and inserts the message
 * with its local path; uploadAndSend then uploads on the main thread, records the address with
 * setContent, and passes the message to sendStored, which ends in finishSend. resendMessage
 * re-enters the same two paths from a stored message, uploading again when no address was
 * recorded.
 */
#include "platform/im/RCIMClient.h"

#include "platform/im/ImStore.h"
#include "platform/im/RCIMClientImpl.h"
#include "platform/runtime/Log.h"
#include "platform/storage/AtomicFile.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUuid>

// Sending: a message leaves and is stored with how it went; a picture or recording is kept on
// this device and uploaded first; a failed message is sent again.
namespace platform::im {
namespace {

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Anything that is not a picture is treated as a WAV recording. A picture is PNG or GIF by its
// leading signature bytes, and anything else, including empty data, falls back to JPEG.
QString mimeTypeOf(const QByteArray &data, bool picture)
{
    if (!picture)
        return QStringLiteral("audio/wav");
    if (data.startsWith("\x89PNG"))
        return QStringLiteral("image/png");
    if (data.startsWith("GIF8"))
        return QStringLiteral("image/gif");
    return QStringLiteral("image/jpeg");
}

// A message in the shape it travels in: a text without extra as its body alone, with no payload
// object made for it.
XmppMessage outgoingOf(const RCMessage &message)
{
    // Only a text message whose extra is empty goes out as plain text, with an empty payload
    // object so the body carries it alone. Any other content, including text with extra, is
    // encoded with encode(false).
    const auto *text = dynamic_cast<const RCTextMessage *>(message.content.get());
    const bool plainText = text && text->extra().isEmpty();
    return XmppMessage { message.conversationType, message.targetId, message.senderUserId, message.messageUId,
                         message.content->objectName(), plainText ? QJsonObject() : message.content->encode(false),
                         message.content->bodyText(), message.sentTime };
}

// Mirrors mimeTypeOf: any type it does not know becomes jpg.
QString extensionOf(const QString &mimeType)
{
    if (mimeType == QLatin1String("image/png"))
        return QStringLiteral("png");
    if (mimeType == QLatin1String("image/gif"))
        return QStringLiteral("gif");
    if (mimeType == QLatin1String("audio/wav"))
        return QStringLiteral("wav");
    return QStringLiteral("jpg");
}

// The name a picture or recording is kept and uploaded under.
QString mediaFileName(const QString &messageUId, const QString &mimeType)
{
    // For example, UId u1 with image/png gives u1.png. uploadAndSend recomputes this name from the
    // same bytes, so the uploaded name matches the kept file.
    return messageUId + u'.' + extensionOf(mimeType);
}

} // namespace

// Marks the stored message Sent or Failed, posts a change notice, then calls back; a failure
// always reports NotConnected. The store is fetched at completion time, so the status lands in
// whichever store is current then, or is skipped when there is none.
void RCIMClient::Impl::finishSend(qint64 messageId, bool written, const SendSuccess &success, const SendFailure &error)
{
    if (std::shared_ptr<ImStore> target = currentStore())
        target->setSentStatus(messageId, written ? SentStatus::Sent : SentStatus::Failed);
    announce({ messageId });
    if (written && success)
        success(messageId);
    else if (!written && error)
        error(SendError::NotConnected, messageId);
}

// The push content argument is unnamed and never used.
RCMessage RCIMClient::sendMessage(ConversationType type, const QString &targetId,
                                  std::shared_ptr<const RCMessageContent> content, const QString &,
                                  SendSuccess success, SendFailure error)
{
    RCMessage message;
    message.conversationType = type;
    message.targetId = targetId;
    // A fresh UUID without braces becomes the message UId; media file names are built from it too.
    message.messageUId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    message.messageDirection = MessageDirection::Send;
    message.sentStatus = SentStatus::Sending;
    message.sentTime = nowMs();
    message.receivedTime = message.sentTime;
    message.objectName = content ? content->objectName() : QString();
    message.content = content;
    std::shared_ptr<ImStore> store;
    bool connected = false;
    {
        // Store, sender and status are copied in one locked step, so the store and session calls
        // that follow run without the mutex.
        std::lock_guard lock(d->mutex);
        store = d->store;
        message.senderUserId = d->userId;
        connected = d->status == ConnectionStatus::Connected;
    }
    const bool knownKind = type == ConversationType::Private || type == ConversationType::Group;
    // Bad input returns a Failed message that is never stored, with id 0 in the error. The error
    // is InvalidTarget when a store exists, even for null content, and NotConnected when there is
    // none.
    if (!store || !content || !knownKind || !XmppSession::isValidId(targetId)) {
        message.sentStatus = SentStatus::Failed;
        if (error)
            error(store ? SendError::InvalidTarget : SendError::NotConnected, 0);
        return message;
    }
    if (!connected) {
        message.sentStatus = SentStatus::Failed;
        // When offline, the message is stored as Failed so resendMessage can find it later; the
        // returned copy carries the id that insertOutgoing assigned.
        message = store->insertOutgoing(message);
        d->announce({ message.messageId });
        if (error)
            error(SendError::NotConnected, message.messageId);
        return message;
    }
    // The message leaves first and is stored right after, on the service's thread, with how it
    // went: the id is the one it is stored under.
    message.messageId = store->reserveMessageId();
    // Only a weak reference is captured, so a completion that arrives after the client is gone
    // does nothing.
    std::weak_ptr<Impl> weak = d;
    d->session->send(outgoingOf(message), [weak, message, success, error](bool written) {
        std::shared_ptr<Impl> impl = weak.lock();
        if (!impl)
            return;
        RCMessage stored = message;
        // The stored status comes from the session's result, while the copy already returned to
        // the caller still says Sending.
        stored.sentStatus = written ? SentStatus::Sent : SentStatus::Failed;
        if (std::shared_ptr<ImStore> target = impl->currentStore())
            target->insertOutgoing(stored);
        impl->announce({ stored.messageId });
        if (written && success)
            success(stored.messageId);
        else if (!written && error)
            error(SendError::NotConnected, stored.messageId);
    });
    return message;
}

// Only an image with original data, or a voice message with WAV data, takes the upload path.
// Anything else, including media whose bytes are empty, is sent as an ordinary message.
RCMessage RCIMClient::sendMediaMessage(ConversationType type, const QString &targetId,
                                       std::shared_ptr<const RCMessageContent> content, const QString &pushContent,
                                       SendProgress progress, SendSuccess success, SendFailure error)
{
    const auto *image = dynamic_cast<const RCImageMessage *>(content.get());
    const auto *voice = dynamic_cast<const RCVoiceMessage *>(content.get());
    const QByteArray data = image ? image->originalImageData() : voice ? voice->wavAudioData() : QByteArray();
    if (data.isEmpty())
        return sendMessage(type, targetId, std::move(content), pushContent, std::move(success), std::move(error));

    RCMessage message;
    message.conversationType = type;
    message.targetId = targetId;
    message.messageUId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    message.sentStatus = SentStatus::Sending;
    message.sentTime = nowMs();
    message.receivedTime = message.sentTime;
    message.objectName = content->objectName();
    std::shared_ptr<ImStore> store;
    bool connected = false;
    MediaUploader uploader;
    QString folder;
    {
        std::lock_guard lock(d->mutex);
        store = d->store;
        message.senderUserId = d->userId;
        connected = d->status == ConnectionStatus::Connected;
        uploader = d->uploader;
        // The folder is the directory holding the store's file, or empty when there is no store.
        folder = store ? QFileInfo(store->path()).absolutePath() : QString();
    }
    const bool knownKind = type == ConversationType::Private || type == ConversationType::Group;
    // content cannot be null here because data came from it and was non-empty.
    if (!store || !knownKind || !XmppSession::isValidId(targetId)) {
        message.sentStatus = SentStatus::Failed;
        message.content = content;
        if (error)
            error(store ? SendError::InvalidTarget : SendError::NotConnected, 0);
        return message;
    }
    // The bytes stay on this device beside the store, so the message shows before and after
    // the upload; only the address travels.
    const QString fileName = mediaFileName(message.messageUId, mimeTypeOf(data, image != nullptr));
    // For example, a store at /d/im.db, sender alice and name u1.png give /d/IMMediaalice/u1.png.
    const QString localPath = QDir(folder).filePath(QStringLiteral("IMMedia%1/%2").arg(message.senderUserId, fileName));
    // A failed write is only logged and the send goes ahead. A later resend without an address
    // would then find no file and fail with UploadFailed.
    if (std::optional<AtomicFile::Error> failure = AtomicFile::write(localPath, data))
        Log::line(QStringLiteral("im: cannot keep the media file: %1").arg(failure->description()));
    // Changes go to a clone, not the caller's content. The stored copy keeps the path but drops
    // the bytes.
    std::shared_ptr<RCMessageContent> local = content->clone();
    if (auto *picture = dynamic_cast<RCImageMessage *>(local.get())) {
        picture->setLocalPath(localPath);
        picture->setOriginalImageData({});
    } else if (auto *recording = dynamic_cast<RCVoiceMessage *>(local.get())) {
        recording->setLocalPath(localPath);
        recording->setWavAudioData({});
    }
    message.content = local;
    message = store->insertOutgoing(message);
    const qint64 id = message.messageId;
    // The message is inserted first and then marked Failed. The error is NotConnected when
    // offline, and UploadFailed when connected but no uploader is set.
    if (!connected || !uploader) {
        store->setSentStatus(id, SentStatus::Failed);
        message.sentStatus = SentStatus::Failed;
        d->announce({ id });
        if (error)
            error(connected ? SendError::UploadFailed : SendError::NotConnected, id);
        return message;
    }
    // The notice goes out while the message is still Sending, before the upload begins.
    d->announce({ id });
    d->uploadAndSend(message, data, progress, success, error);
    return message;
}

// Unlike sendMessage's callback, which inserts a row, this only updates the status of an existing
// row through finishSend.
void RCIMClient::Impl::sendStored(const RCMessage &message, const SendSuccess &success, const SendFailure &error)
{
    std::weak_ptr<Impl> weak = weak_from_this();
    const qint64 id = message.messageId;
    session->send(outgoingOf(message), [weak, id, success, error](bool written) {
        if (std::shared_ptr<Impl> impl = weak.lock())
            impl->finishSend(id, written, success, error);
    });
}

void RCIMClient::Impl::uploadAndSend(const RCMessage &message, const QByteArray &data, const SendProgress &progress,
                                     const SendSuccess &success, const SendFailure &error)
{
    const qint64 id = message.messageId;
    const QString mimeType = mimeTypeOf(data, dynamic_cast<const RCImageMessage *>(message.content.get()) != nullptr);
    const QString fileName = mediaFileName(message.messageUId, mimeType);
    // The uploader is copied under the mutex and called outside it.
    MediaUploader upload;
    {
        std::lock_guard lock(mutex);
        upload = uploader;
    }
    if (!upload) {
        if (std::shared_ptr<ImStore> target = currentStore())
            target->setSentStatus(id, SentStatus::Failed);
        announce({ id });
        if (error)
            error(SendError::UploadFailed, id);
        return;
    }
    std::weak_ptr<Impl> weak = weak_from_this();
    // Everything is captured by value because the lambda may run later on the main thread.
    auto start = [weak, upload, data, mimeType, fileName, message, id, progress, success, error] {
        upload(
            data, mimeType, fileName,
            [id, progress](int percent) {
                if (progress)
                    progress(percent, id);
            },
            [weak, message, id, success, error](const QString &url) {
                std::shared_ptr<Impl> impl = weak.lock();
                if (!impl)
                    return;
                std::shared_ptr<ImStore> target = impl->currentStore();
                // The record is read back by id. If it was removed meanwhile, or the address came
                // back empty, the upload counts as failed.
                std::optional<RCMessage> stored = target ? target->message(id) : std::nullopt;
                if (url.isEmpty() || !stored) {
                    if (target)
                        target->setSentStatus(id, SentStatus::Failed);
                    impl->announce({ id });
                    if (error)
                        error(SendError::UploadFailed, id);
                    return;
                }
                // The address goes into a clone of the content captured at start. It is written to
                // the store before sending, so a later resend sees the address and skips the
                // upload.
                std::shared_ptr<RCMessageContent> sent = message.content->clone();
                if (auto *picture = dynamic_cast<RCImageMessage *>(sent.get()))
                    picture->setImageUri(url);
                else if (auto *recording = dynamic_cast<RCVoiceMessage *>(sent.get()))
                    recording->setUri(url);
                target->setContent(id, *sent);
                stored->content = sent;
                impl->sendStored(*stored, success, error);
            });
    };
    // The upload always starts on the main thread: directly when already there, otherwise posted.
    if (Scheduler::isMainThread())
        start();
    else
        Scheduler::instance().postFromAnyThread(start);
}

// Returns false only when there is no store or takeForResend yields nothing. Every other outcome
// returns true and reports its result through the callbacks.
bool RCIMClient::resendMessage(qint64 messageId, SendSuccess success, SendFailure error)
{
    std::shared_ptr<ImStore> store;
    bool connected = false;
    {
        std::lock_guard lock(d->mutex);
        store = d->store;
        connected = d->status == ConnectionStatus::Connected;
    }
    std::optional<RCMessage> message = store ? store->takeForResend(messageId) : std::nullopt;
    if (!message)
        return false;
    d->announce({ messageId });
    // A message with no content, or one resent while offline, is marked Failed and reported as
    // NotConnected.
    if (!message->content || !connected) {
        d->finishSend(messageId, false, success, error);
        return true;
    }
    // A picture or recording that never got its address goes up again from this device's copy.
    const auto *image = dynamic_cast<const RCImageMessage *>(message->content.get());
    const auto *voice = dynamic_cast<const RCVoiceMessage *>(message->content.get());
    const QString address = image ? image->imageUri() : voice ? voice->uri() : QString();
    // A picture or recording that already has an address skips the upload and goes straight to
    // sendStored.
    if ((image || voice) && address.isEmpty()) {
        QFile file(image ? image->localPath() : voice->localPath());
        // A file that is missing, unreadable or empty gives empty data, which fails the resend
        // with UploadFailed.
        const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (data.isEmpty()) {
            store->setSentStatus(messageId, SentStatus::Failed);
            d->announce({ messageId });
            if (error)
                error(SendError::UploadFailed, messageId);
            return true;
        }
        d->uploadAndSend(*message, data, {}, success, error);
        return true;
    }
    d->sendStored(*message, success, error);
    return true;
}

} // namespace platform::im
