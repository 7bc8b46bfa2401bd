#pragma once

#include "platform/controls/Button.h"
#include "platform/text/TextField.h"
#include "platform/views/View.h"

#include <QtCore/QPointer>


namespace platform::im {

// The input bar of the conversation screen: the emoji key, the text field and the key of the
// extension board. The screen wires the keys and the return key.
class RCChatInputBar : public ui::View {
    Q_OBJECT
public:
    static constexpr double kHeight = 50;

    explicit RCChatInputBar(const QRectF &frame = QRectF());
    QString className() const override { return QStringLiteral("RCChatInputBar"); }

    ui::TextField *inputTextField() const { return m_field.data(); }
    ui::Button *emojiButton() const { return m_emoji.data(); }
    ui::Button *additionalButton() const { return m_additional.data(); }

    void layoutSubviews() override;

private:
    QPointer<ui::TextField> m_field;
    QPointer<ui::Button> m_emoji;
    QPointer<ui::Button> m_additional;
};

} // namespace platform::im
