/*
 * Builds the header's text button: early-warning background image, a fixed white title in a
 * 36-point system font, and no action of its own.
 */
#include "weather/RoadStatus.h"

#include "shell/QBCommonViewController.h"

#include "platform/images/Image.h"
#include "platform/text/Font.h"

RoadStatus::RoadStatus(const QRectF &frame) : ui::Button(frame)
{
    setBackgroundImage(TopBar::packagedImage(QStringLiteral("weather_early_warning_bg.png")));
    setTitle(QStringLiteral("资讯"));
    setFont(ui::Font::systemFont(36));
    setTitleColor(Qt::white);
}
