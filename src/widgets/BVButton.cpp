#include "widgets/BVButton.h"

#include "core/config/UIColorExtend.h"
#include "core/config/UIImageExtend.h"
#include "platform/Image.h"

BVButton::BVButton(const QRectF &frame) : ui::Button(frame) {}

// The button's tap (onTouchUpInside) runs the click action.
void BVButton::setClickAction(ClickAction action)
{
    m_clickAction = std::move(action);
    onTouchUpInside = [this] { touchClick(); };
}

void BVButton::touchClick()
{
    if (m_clickAction)
        m_clickAction(this);
}

void BVButton::setBackgroundColor(const QString &normalHex, const QString &highlightHex)
{
    ui::Button::setBackgroundImage(ui::Image(UIImageExtend::createImageWithColor(UIColorExtend::hexChangeFloat(normalHex))),
                                   ui::ControlStateNormal);
    ui::Button::setBackgroundImage(
        ui::Image(UIImageExtend::createImageWithColor(UIColorExtend::hexChangeFloat(highlightHex))),
        ui::ControlStateHighlighted);
}

void BVButton::setBackgroundImage(const QString &normalName, const QString &highlightName)
{
    ui::Button::setBackgroundImage(ui::Image(UIImageExtend::imageFromContentWithFileName(normalName)),
                                   ui::ControlStateNormal);
    ui::Button::setBackgroundImage(ui::Image(UIImageExtend::imageFromContentWithFileName(highlightName)),
                                   ui::ControlStateHighlighted);
}
