/*
 * A button whose tap calls a stored std::function with the button. Its normal and highlighted
 * backgrounds come from plain colours or from images named in the package.
 */
#include "widgets/BVButton.h"

#include "core/config/UIImageExtend.h"
#include "platform/images/Image.h"

BVButton::BVButton(const QRectF &frame) : ui::Button(frame) {}

// The button's tap (onTouchUpInside) runs the click action.
void BVButton::setClickAction(ClickAction action)
{
    m_clickAction = std::move(action);
    // This assignment replaces whatever onTouchUpInside did before. The lambda captures this, so
    // it must not outlive the button.
    onTouchUpInside = [this] { touchClick(); };
}

void BVButton::touchClick()
{
    // A tap before any action is set does nothing.
    if (m_clickAction)
        m_clickAction(this);
}

void BVButton::setBackgroundColor(const QColor &normal, const QColor &highlighted)
{
    // Each colour becomes a solid image per control state. Calling the base class by name reaches
    // its setBackgroundImage, which these two-argument overloads hide.
    ui::Button::setBackgroundImage(ui::Image(UIImageExtend::createImageWithColor(normal)), ui::ControlStateNormal);
    ui::Button::setBackgroundImage(ui::Image(UIImageExtend::createImageWithColor(highlighted)), ui::ControlStateHighlighted);
}

void BVButton::setBackgroundImage(const QString &normalName, const QString &highlightName)
{
    ui::Button::setBackgroundImage(ui::Image(UIImageExtend::imageFromContentWithFileName(normalName)),
                                   ui::ControlStateNormal);
    ui::Button::setBackgroundImage(ui::Image(UIImageExtend::imageFromContentWithFileName(highlightName)),
                                   ui::ControlStateHighlighted);
}
