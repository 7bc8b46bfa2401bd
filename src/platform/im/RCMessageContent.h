#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <memory>

namespace platform::im {

// What a message carries. Each kind travels as its kind name and a JSON object in the message's
// payload; the store keeps the same object plus the fields that only this device knows (a local
// file). A body text goes along for plain XMPP clients and the server's offline storage.
class RCMessageContent {
public:
    virtual ~RCMessageContent() = default;

    // "text", "image", "voice" or "status".
    virtual QString objectName() const = 0;
    // The payload object; `local` adds the fields only this device keeps (never sent).
    virtual QJsonObject encode(bool local) const = 0;
    // The message body for plain clients.
    virtual QString bodyText() const = 0;
    virtual std::unique_ptr<RCMessageContent> clone() const = 0;

    // The content of a kind from its payload object; an unknown kind or a payload of the wrong
    // shape gives a text content holding `body`, so a message of a newer kind still shows.
    static std::shared_ptr<const RCMessageContent> decode(const QString &objectName, const QJsonObject &payload,
                                                          const QString &body);
};

class RCTextMessage : public RCMessageContent {
public:
    RCTextMessage() = default;
    explicit RCTextMessage(QString content, QString extra = QString())
        : m_content(std::move(content)), m_extra(std::move(extra))
    {
    }
    static constexpr const char *kObjectName = "text";

    QString content() const { return m_content; }
    void setContent(const QString &value) { m_content = value; }
    QString extra() const { return m_extra; }
    void setExtra(const QString &value) { m_extra = value; }

    QString objectName() const override { return QLatin1String(kObjectName); }
    QJsonObject encode(bool local) const override;
    QString bodyText() const override { return m_content; }
    std::unique_ptr<RCMessageContent> clone() const override { return std::make_unique<RCTextMessage>(*this); }

private:
    QString m_content;
    QString m_extra;
};

// A picture. The sender gives its bytes (`originalImageData`); the service keeps them in a local
// file, uploads them through the app's uploader and sends the address it gets (`imageUri`).
class RCImageMessage : public RCMessageContent {
public:
    static constexpr const char *kObjectName = "image";

    QString imageUri() const { return m_imageUri; }
    void setImageUri(const QString &value) { m_imageUri = value; }
    QString localPath() const { return m_localPath; }
    void setLocalPath(const QString &value) { m_localPath = value; }
    QByteArray originalImageData() const { return m_originalImageData; }
    void setOriginalImageData(const QByteArray &value) { m_originalImageData = value; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    void setSize(int width, int height) { m_width = width; m_height = height; }
    QString extra() const { return m_extra; }
    void setExtra(const QString &value) { m_extra = value; }

    QString objectName() const override { return QLatin1String(kObjectName); }
    QJsonObject encode(bool local) const override;
    QString bodyText() const override { return m_imageUri; }
    std::unique_ptr<RCMessageContent> clone() const override { return std::make_unique<RCImageMessage>(*this); }

private:
    QString m_imageUri;
    QString m_localPath;
    QByteArray m_originalImageData;
    int m_width { 0 };
    int m_height { 0 };
    QString m_extra;
};

// A voice recording, sent like a picture: its bytes (`wavAudioData`) are uploaded and the
// address travels (`uri`), with the length in seconds.
class RCVoiceMessage : public RCMessageContent {
public:
    static constexpr const char *kObjectName = "voice";

    QString uri() const { return m_uri; }
    void setUri(const QString &value) { m_uri = value; }
    QString localPath() const { return m_localPath; }
    void setLocalPath(const QString &value) { m_localPath = value; }
    QByteArray wavAudioData() const { return m_wavAudioData; }
    void setWavAudioData(const QByteArray &value) { m_wavAudioData = value; }
    int duration() const { return m_duration; }
    void setDuration(int seconds) { m_duration = seconds; }
    QString extra() const { return m_extra; }
    void setExtra(const QString &value) { m_extra = value; }

    QString objectName() const override { return QLatin1String(kObjectName); }
    QJsonObject encode(bool local) const override;
    QString bodyText() const override { return m_uri; }
    std::unique_ptr<RCMessageContent> clone() const override { return std::make_unique<RCVoiceMessage>(*this); }

private:
    QString m_uri;
    QString m_localPath;
    QByteArray m_wavAudioData;
    int m_duration { 0 };
    QString m_extra;
};

// A line about the conversation itself (a group was started, members were invited): raw JSON of
// the app's own, such as {"message": text}. It is kept with the conversation but never counts as
// unread.
class RCStatusMessage : public RCMessageContent {
public:
    static constexpr const char *kObjectName = "status";

    QByteArray rawJSONData() const { return m_rawJSONData; }
    void setRawJSONData(const QByteArray &value) { m_rawJSONData = value; }

    QString objectName() const override { return QLatin1String(kObjectName); }
    QJsonObject encode(bool local) const override;
    // The "message" text of the JSON when it has one, else the JSON itself.
    QString bodyText() const override;
    std::unique_ptr<RCMessageContent> clone() const override { return std::make_unique<RCStatusMessage>(*this); }

private:
    QByteArray m_rawJSONData;
};

} // namespace platform::im
