/*
 * Builds and fills one conversation row. The constructor makes the three subviews once: a disabled
 * time button, a picture view and a wrapping content button, all in the content view.
 * setMessageFrame then copies a MessageFrame and applies it. It takes the rectangles from the
 * frame and the text from its message. It chooses the picture, insets, text colour and bubble
 * image by whether the message type is Theirs. Reusing a cell only needs another setMessageFrame
 * call.
 */
#include "settings/MessageCell.h"

#include "shell/QBCommonViewController.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/text/Font.h"

namespace {

const QColor kTimeTitle { 0xd3, 0xd3, 0xd3 };

} // namespace

MessageCell::MessageCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier)
{
    setBackgroundColor(Qt::transparent);
    m_timeButton = new ui::Button;
    // The time is shown but cannot be tapped, so its colour is also set for the disabled state,
    // which is the state it is drawn in.
    m_timeButton->setEnabled(false);
    m_timeButton->setTitleColor(kTimeTitle);
    m_timeButton->setTitleColor(kTimeTitle, ui::ControlStateDisabled);
    m_timeButton->setFont(ui::Font::systemFont(12));
    contentView()->addSubview(m_timeButton);
    m_iconView = new ui::ImageView;
    contentView()->addSubview(m_iconView);
    m_contentButton = new ui::Button;
    m_contentButton->setTitleColor(Qt::black);
    m_contentButton->setFont(ui::Font::systemFont(15));
    // Zero lines with word wrapping lets a long message wrap inside the bubble height that
    // MessageFrame measured.
    if (ui::Label *title = m_contentButton->titleLabel()) {
        title->setNumberOfLines(0);
        title->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    }
    contentView()->addSubview(m_contentButton);
}

MessageCell::~MessageCell() = default;

void MessageCell::setMessageFrame(const MessageFrame &frame)
{
    m_messageFrame = frame;
    const Message &message = frame.message();
    m_timeButton->setTitle(message.time);
    m_timeButton->setFrame(frame.timeF());
    // A frame built without the time leaves timeF as the null rectangle, which is empty, so the
    // time button is hidden.
    m_timeButton->setHidden(frame.timeF().isEmpty());

    m_iconView->setFrame(frame.iconF());
    // Half the width as corner radius, with clipping, draws the square picture as a circle.
    m_iconView->setCornerRadius(frame.iconF().width() / 2);
    m_iconView->setClipsToBounds(true);
    const bool theirs = message.type == Message::Theirs;
    // Their picture comes from the message's icon name; our own side always uses the packaged
    // Icon.png.
    m_iconView->setImage(TopBar::packagedImage(theirs ? message.icon : QStringLiteral("Icon.png")));

    m_contentButton->setTitle(message.content);
    m_contentButton->setFrame(frame.contentF());
    // The 25-point inset sits on the side of the bubble's tail: left for their messages, right for
    // ours.
    m_contentButton->setContentEdgeInsets(theirs ? ui::EdgeInsets { 10, 25, 10, 10 } : ui::EdgeInsets { 10, 10, 10, 25 });
    const QColor text = theirs ? Qt::white : Qt::black;
    m_contentButton->setTitleColor(text);
    m_contentButton->setTitleColor(text, ui::ControlStateHighlighted);
    const ui::Image bubble =
        TopBar::packagedImage(theirs ? QStringLiteral("chatfrom_bg_normal.png") : QStringLiteral("chatto_bg_normal.png"));
    const ui::Image stretched =
        bubble.isNull() ? bubble : bubble.stretchableImage(bubble.size().width() / 2, bubble.size().height() * 0.7);
    m_contentButton->setBackgroundImage(stretched);
    m_contentButton->setBackgroundImage(stretched, ui::ControlStateHighlighted);
}
