/*
 * Builds the six life-index buttons under their caption and refreshes them from a day's index
 * list. Each position gets its packaged icon at construction and again before every load. So a
 * position whose entry names no remote picture shows its packaged icon, not the picture an earlier
 * load left.
 */
#include "weather/WeatherTodayIndex.h"

#include "weather/WeatherViewKit.h"

#include "shell/QBCommonViewController.h"

#include "platform/images/Image.h"

QString WeatherTodayIndex::localIconName(int position)
{
    // The order matches the button positions and accessors, 0 through 5.
    static const char *const s_icons[kButtonCount] = {
        "weather_index_dress.png",  "weather_index_car_washing.png", "weather_index_drying.png",
        "weather_index_sports.png", "weather_index_umbrella.png",    "weather_index_uvi.png",
    };
    return QString::fromLatin1(s_icons[position]);
}

WeatherTodayIndex::WeatherTodayIndex(const QRectF &frame) : ui::View(frame)
{
    setBackgroundColor(Qt::transparent);
    const double width = frame.width();
    m_nameLabel = weather::makeLabel(QRectF(15, 0, width - 30, 20), 19, ui::TextAlignment::Left, QStringLiteral("今日指数"));
    addSubview(m_nameLabel);
    // Two columns with 10 pt margins and a 10 pt gutter: for width 320 each button is 145 pt wide,
    // at x = 10 and 165.
    const double buttonWidth = (width - 30) / 2;
    for (int i = 0; i < kButtonCount; ++i) {
        const double x = i % 2 == 0 ? 10 : 10 + buttonWidth + 10;
        // Rows are 64 pt tall with 10 pt gaps, starting 15 pt under the caption: y = 35, 109 and
        // 183, and i / 2 puts positions 4 and 5 in the third row.
        const double y = m_nameLabel->frame().bottom() + 15 + (i / 2) * (64 + 10);
        m_buttons[i] = new TodayIndexButton(QRectF(x, y, buttonWidth, 64));
        m_buttons[i]->iconView()->setImage(TopBar::packagedImage(localIconName(i)));
        addSubview(m_buttons[i]);
    }
}

void WeatherTodayIndex::loadRoadData(const QList<TodayData> &indices)
{
    for (int i = 0; i < indices.size() && i < kButtonCount; ++i) {
        const TodayData &index = indices.at(i);
        TodayIndexButton *target = m_buttons[i];
        target->setModel(index);
        target->iconView()->setImage(TopBar::packagedImage(localIconName(i)));
        // A remote picture is requested when a host or a file name is present, and it replaces the
        // packaged icon just set.
        if (!index.host.isEmpty() || !index.fileName.isEmpty()) {
            weather::showForecastPicture(target->iconView(),
                                         weather::pictureAddress(index.host, index.dir, target->iconView()->size(),
                                                                 index.filePath, index.fileName));
        }
        target->indexLabel()->setText(weather::orDash(index.todayName));
        target->subLabel()->setText(weather::orDash(index.todayLev));
    }
}
