#pragma once

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/im/RCMessage.h"
#include "platform/tables/TableViewCell.h"

#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtCore/QString>

#include <functional>


namespace platform::im {

// What one message row shows beside its content: the sender's name and portrait, and the time
// above it when the row starts a new stretch of the conversation.
struct RCMessageModel {
    RCMessage message;
    QString nickname;
    QString portraitUri;
    // The time text above the row ("" when the row shows none).
    QString timeText;
};

// The geometry of one message row for a table width. The same numbers fill the cell and give
// its height, so a row's height never disagrees with what it draws.
struct RCMessageCellLayout {
    static constexpr double kMargin = 10;
    static constexpr double kPortraitSide = 40;
    static constexpr double kNicknameHeight = 16;
    static constexpr double kTimeHeight = 20;
    static constexpr double kBubbleMaxWidth = 200;
    static constexpr double kBubblePadding = 10;
    static constexpr double kImageMaxSide = 120;
    static constexpr double kTextFontSize = 15;

    enum class Kind { Text, Image, Voice, Tip };

    Kind kind { Kind::Text };
    bool mine { false };
    QRectF time;
    QRectF portrait;
    QRectF nickname;
    QRectF bubble;
    // The content inside the bubble (text, picture or recording), in cell coordinates.
    QRectF content;
    double height { 0 };

    static Kind kindOf(const RCMessage &message);
    static RCMessageCellLayout make(const RCMessageModel &model, double width);
    // The text a row of that message shows in its bubble (or its tip).
    static QString textOf(const RCMessage &message);
    // The time text of a row: "HH:mm" today, "昨天 HH:mm" the day before, else "yyyy-MM-dd HH:mm".
    static QString timeText(qint64 milliseconds, qint64 nowMilliseconds);
    // Whether a row shows the time: the first one, and each more than three minutes after the
    // one before.
    static bool showsTime(qint64 previous, qint64 current);
};

// Base of the rows of the conversation screen: the message it shows.
class RCMessageBaseCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit RCMessageBaseCell(const QString &reuseIdentifier);

    const RCMessageModel &model() const { return m_model; }
    virtual void setDataModel(const RCMessageModel &model, const RCMessageCellLayout &layout);

protected:
    RCMessageModel m_model;
};

// A message from a member: portrait, name above the bubble (nicknameLabel) and the time row.
// Tapping the portrait tells `onPortraitTapped` the sender's id; tapping the mark of a message
// that failed to go out tells `onResendTapped` the message's id.
class RCMessageCell : public RCMessageBaseCell {
    Q_OBJECT
public:
    explicit RCMessageCell(const QString &reuseIdentifier);

    ui::Label *nicknameLabel() const { return m_nicknameLabel.data(); }
    ui::ImageView *portraitImageView() const { return m_portrait.data(); }
    ui::Button *portraitButton() const { return m_portraitButton.data(); }
    ui::Label *timeLabel() const { return m_timeLabel.data(); }
    ui::ImageView *bubbleBackgroundView() const { return m_bubble.data(); }
    ui::Label *statusLabel() const { return m_statusLabel.data(); }
    // Over the failure mark, shown with it.
    ui::Button *resendButton() const { return m_resendButton.data(); }

    void setDataModel(const RCMessageModel &model, const RCMessageCellLayout &layout) override;

    std::function<void(const QString &userId)> onPortraitTapped;
    std::function<void(qint64 messageId)> onResendTapped;

protected:
    QPointer<ui::Label> m_timeLabel;
    QPointer<ui::ImageView> m_portrait;
    QPointer<ui::Button> m_portraitButton;
    QPointer<ui::Label> m_nicknameLabel;
    QPointer<ui::ImageView> m_bubble;
    QPointer<ui::Label> m_statusLabel;
    QPointer<ui::Button> m_resendButton;
};

class RCTextMessageCell : public RCMessageCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("RCTextMessageCell");
    RCTextMessageCell();
    ui::Label *messageLabel() const { return m_text.data(); }
    void setDataModel(const RCMessageModel &model, const RCMessageCellLayout &layout) override;

private:
    QPointer<ui::Label> m_text;
};

// A picture: its local copy when this device has one, else the picture at its address, which
// `loadImage` fetches (the app supplies the loader; without one the bubble stays blank).
class RCImageMessageCell : public RCMessageCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("RCImageMessageCell");
    RCImageMessageCell();
    ui::ImageView *pictureView() const { return m_picture.data(); }
    void setDataModel(const RCMessageModel &model, const RCMessageCellLayout &layout) override;

    std::function<void(ui::ImageView *view, const QString &address)> loadImage;

private:
    QPointer<ui::ImageView> m_picture;
};

// A recording: its length in seconds ("5''") beside a speaker mark.
class RCVoiceMessageCell : public RCMessageCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("RCVoiceMessageCell");
    RCVoiceMessageCell();
    ui::Label *durationLabel() const { return m_duration.data(); }
    void setDataModel(const RCMessageModel &model, const RCMessageCellLayout &layout) override;

private:
    QPointer<ui::Label> m_duration;
};

// A line about the conversation itself (a status message), centred, without portrait or name.
class RCTipMessageCell : public RCMessageBaseCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("RCTipMessageCell");
    RCTipMessageCell();
    ui::Label *tipMessageLabel() const { return m_tip.data(); }
    void setDataModel(const RCMessageModel &model, const RCMessageCellLayout &layout) override;

private:
    QPointer<ui::Label> m_tip;
};

} // namespace platform::im
