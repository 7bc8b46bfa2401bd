/*
 * Builds the air-quality block and fills it from one forecast day. A fixed table links each of the
 * six tiles to its abbreviation, its full name and the WeatherData field holding its value. The
 * constructor places the caption, the gauge and two rows of three tiles, naming each tile from the
 * table. loadRoadData hands the day to the gauge and writes each tile's value through the same
 * table.
 */
#include "weather/WeatherAirQualityInfo.h"

#include "weather/WeatherData.h"
#include "weather/WeatherViewKit.h"

namespace {

struct Tile {
    const char *abbreviation;
    const char *fullName;
    // Pointer to the WeatherData member read for this tile, so one loop serves all six pollutants.
    QString WeatherData::*value;
};

// In the order of the block's tiles: row 1 then row 2, left to right.
const Tile kTiles[] = {
    { "PM2.5", "细颗粒物", &WeatherData::pm2Point5 }, { "NO2", "二氧化氮", &WeatherData::no2 },
    { "CO", "一氧化碳", &WeatherData::co },           { "PM10", "可吸入颗粒物", &WeatherData::pm10 },
    { "SO2", "二氧化硫", &WeatherData::so2 },         { "O3", "臭氧1小时平均", &WeatherData::o3 },
};

void nameTile(WeatherAirInfo *tile, const Tile &names)
{
    tile->nameLabel()->setText(QString::fromUtf8(names.abbreviation));
    tile->status()->setText(QString::fromUtf8(names.fullName));
}

} // namespace

WeatherAirQualityInfo::WeatherAirQualityInfo(const QRectF &frame) : ui::View(frame)
{
    const double w = weather::screenWidth();
    m_nameLabel = weather::makeLabel(QRectF(15, 0, 290, 20), 19, ui::TextAlignment::Left, QStringLiteral("空气质量指数"));
    addSubview(m_nameLabel);
    m_weatherCircleView = new WeatherCircleView(QRectF((w - 320) / 2, 36, 320, 225));
    m_weatherCircleView->setBackgroundColor(Qt::transparent);
    m_weatherCircleView->setUserInteractionEnabled(false);
    addSubview(m_weatherCircleView);

    // 276 is three 92-wide tiles. For a 320-wide screen: gap 11, x1 21, x2 134, x3 237.
    const double gap = (w - 276) / 4;
    const double x1 = gap + 10;
    const double x2 = 2 * x1 + 92;
    const double x3 = x2 + 92 + gap;
    const double row1 = m_weatherCircleView->frame().bottom() + 35;
    // The second row sits one tile height (44) plus 16 below the first; with the gauge's bottom at
    // 261, the rows start at 296 and 356.
    const double row2 = row1 + 44 + 16;
    const QPointF places[] = { { x1, row1 }, { x2, row1 }, { x3, row1 }, { x1, row2 }, { x2, row2 }, { x3, row2 } };
    for (int i = 0; i < 6; ++i) {
        m_tiles[i] = new WeatherAirInfo(QRectF(places[i], QSizeF(92, 44)));
        nameTile(m_tiles[i], kTiles[i]);
        addSubview(m_tiles[i]);
    }
}

void WeatherAirQualityInfo::loadRoadData(const WeatherData &day)
{
    m_weatherCircleView->loadRoadData(day);
    for (int i = 0; i < 6; ++i) {
        // Names are applied again on each load, so renamed labels are reset before the value is
        // written.
        nameTile(m_tiles[i], kTiles[i]);
        m_tiles[i]->numLabel()->setText(weather::orDash(day.*kTiles[i].value));
    }
}
