/*
 * Declares the conversation row cell. It keeps the MessageFrame it was last given and exposes its
 * three subviews through QPointer, so the accessors return null once a subview has been deleted.
 */
#pragma once

#include "settings/MessageFrame.h"

#include "platform/tables/TableViewCell.h"

#include <QtCore/QPointer>

namespace ui {
class Button;
class ImageView;
} // namespace ui

// One conversation row: the time, the sender's round picture and the text in a bubble.
class MessageCell : public ui::TableViewCell {
    Q_OBJECT
public:
    // Reuse identifier passed to the base cell; a table dequeues with this same string.
    static inline const QString kIdentifier = QStringLiteral("MessageCell");

    MessageCell();
    ~MessageCell() override;

    const MessageFrame &messageFrame() const { return m_messageFrame; }
    void setMessageFrame(const MessageFrame &frame);

    ui::Button *timeButton() const { return m_timeButton.data(); }
    ui::ImageView *iconView() const { return m_iconView.data(); }
    ui::Button *contentButton() const { return m_contentButton.data(); }

private:
    MessageFrame m_messageFrame;
    QPointer<ui::Button> m_timeButton;
    QPointer<ui::ImageView> m_iconView;
    QPointer<ui::Button> m_contentButton;
};
