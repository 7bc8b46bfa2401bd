/*
 * Builds and fills the header block of a city page. The constructor puts the PM and road buttons
 * along the top and the icon below them, then stacks a column of labels, each placed from the
 * bottom of the one above. loadRoadData puts in a day's values and moves each label so its text
 * ends near the right edge, and it shifts the icon to sit left of the temperature. Of the two
 * private helpers, one sizes a label to its text, and the other places a caption and value pair in
 * fixed slots.
 */
#include "weather/WeatherSubView.h"

#include "weather/WeatherData.h"
#include "weather/WeatherViewKit.h"

#include "platform/text/Font.h"

using weather::makeLabel;
using weather::orDash;

namespace {

constexpr double kRightMargin = 16;
constexpr double kIconWidth = 82;
// The icon's left edge is never placed further right than this x.
constexpr double kIconMostRight = 47;

} // namespace

WeatherSubView::WeatherSubView(const QRectF &frame) : ui::View(frame)
{
    setBackgroundColor(Qt::transparent);
    const double w = weather::screenWidth();
    // The PM button ends 16 pt from the right edge (w - 96 + 80 = w - 16).
    m_pMButton = new PMStatus(QRectF(w - 96, 0, 80, 60));
    m_pMButton->setTag(1);
    addSubview(m_pMButton);
    m_roadButton = new RoadStatus(QRectF(136, 0, 80, 60));
    m_roadButton->setTag(0);
    QRectF road = m_roadButton->frame();
    // The road button is moved to sit 10 pt left of the PM button, so its x of 136 never stays:
    // with w = 375 the PM button is at 279 and the road button at 189.
    road.moveLeft(m_pMButton->frame().x() - road.width() - 10);
    m_roadButton->setFrame(road);
    addSubview(m_roadButton);

    // Its top is 40 pt below the buttons' bottom of 60, so y = 100.
    m_weatherImageView = new ui::ImageView(QRectF(26, road.bottom() + 40, kIconWidth, 68));
    m_weatherImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    m_weatherImageView->setUserInteractionEnabled(false);
    m_weatherImageView->setBackgroundColor(Qt::transparent);
    addSubview(m_weatherImageView);

    m_weekLabel = makeLabel(QRectF(w - 116, 75, 100, 15), 15, ui::TextAlignment::Right);
    addSubview(m_weekLabel);
    // The x and width here are only a start; loadRoadData sets both on every load.
    m_temprature = makeLabel(QRectF(w - 58, m_weekLabel->frame().bottom() + 12, m_weekLabel->width() + 30, 45), 30,
                             ui::TextAlignment::Right);
    addSubview(m_temprature);
    m_weatherLabel = makeLabel(QRectF(w - 116, m_temprature->frame().bottom() + 12, 59, 15), 15, ui::TextAlignment::Left);
    addSubview(m_weatherLabel);
    m_windLabel = makeLabel(QRectF(w - 116, m_weatherLabel->frame().bottom() + 6, 85, 15), 15, ui::TextAlignment::Right);
    addSubview(m_windLabel);
    // Caption and value share this row's y; placeCaptionPair puts them side by side.
    const double humidityY = m_windLabel->frame().bottom() + 6;
    m_humidityLabel = makeLabel(QRectF(w - 116, humidityY, 59, 15), 15, ui::TextAlignment::Left);
    addSubview(m_humidityLabel);
    m_humidityNumLabel = makeLabel(QRectF(w - 116, humidityY, 85, 15), 15, ui::TextAlignment::Right);
    addSubview(m_humidityNumLabel);
    // The ultraviolet row sits one 15 pt row plus a 6 pt gap below humidity.
    const double ultravioletY = humidityY + 15 + 6;
    m_ultravioletRays = makeLabel(QRectF(w - 116, ultravioletY, 59, 15), 15, ui::TextAlignment::Left);
    addSubview(m_ultravioletRays);
    m_ultravioletLevel = makeLabel(QRectF(w - 116, ultravioletY, 85, 15), 15, ui::TextAlignment::Right);
    addSubview(m_ultravioletLevel);
}

// The label takes the width its text needs (within 150) and ends 16 pt from the right edge.
void WeatherSubView::fitToRightEdge(ui::Label *label, const QString &text)
{
    label->setText(orDash(text));
    // The label's own text is measured, so whatever orDash put in is what gets sized.
    const double width = ui::Label::measure(label->text(), label->font(), 150).width();
    QRectF frame = label->frame();
    frame.setWidth(width);
    // Example: with w = 375 and a width of 40, x = 319 and the text ends at 359.
    frame.moveLeft(weather::screenWidth() - kRightMargin - width);
    label->setFrame(frame);
}

void WeatherSubView::placeCaptionPair(ui::Label *caption, const QString &captionText, ui::Label *value,
                                      const QString &valueText)
{
    caption->setText(captionText);
    value->setText(orDash(valueText));
    QRectF valueFrame = value->frame();
    // Whatever the text, the value always spans w - 76 to w - 16, and the caption takes the 60 pt
    // just left of it.
    valueFrame.setLeft(weather::screenWidth() - 76);
    valueFrame.setWidth(60);
    value->setFrame(valueFrame);
    QRectF captionFrame = caption->frame();
    captionFrame.moveLeft(valueFrame.x() - 60);
    captionFrame.setWidth(60);
    caption->setFrame(captionFrame);
}

void WeatherSubView::loadRoadData(const WeatherData &day)
{
    const double w = weather::screenWidth();
    m_weekLabel->setText(QStringLiteral("今天 %1").arg(day.weekString));
    // The road button shows only when showString is exactly "1".
    m_roadButton->setHidden(day.showString != QLatin1String("1"));

    QRectF temperature = m_temprature->frame();
    // A known temperature is sized to its text within 194 pt. The dash gets a fixed 175 pt frame.
    // Both end 16 pt from the right (w - 191 + 175 = w - 16).
    if (!day.tempString.isEmpty()) {
        m_temprature->setText(day.tempString);
        const double width = ui::Label::measure(day.tempString, m_temprature->font(), 194).width();
        temperature.setWidth(width);
        temperature.moveLeft(w - kRightMargin - width);
    } else {
        m_temprature->setText(QStringLiteral("--"));
        temperature.setWidth(175);
        temperature.moveLeft(w - 191);
    }
    m_temprature->setFrame(temperature);

    QRectF icon = m_weatherImageView->frame();
    // The icon goes just left of the temperature but never right of x = 47. A temperature at x =
    // 300 gives 218, so 47 wins; one at x = 100 gives 18.
    icon.moveLeft(std::min(temperature.x() - kIconWidth, kIconMostRight));
    m_weatherImageView->setFrame(icon);

    fitToRightEdge(m_windLabel, day.windLevel);
    fitToRightEdge(m_weatherLabel, day.weather);
    placeCaptionPair(m_humidityLabel, QStringLiteral("湿度"), m_humidityNumLabel, day.humidity);
    placeCaptionPair(m_ultravioletRays, QStringLiteral("紫外线"), m_ultravioletLevel, day.light);

    // With no PM2.5 value the number shows a dash even when an air-quality figure exists.
    m_pMButton->pmNumLabel()->setText(day.pm2Point5.isEmpty() ? QStringLiteral("--") : orDash(day.airQuality));

    // Only the first icon entry is used.
    if (!day.iconArray.isEmpty()) {
        const WeatherIconData &first = day.iconArray.first();
        weather::showForecastPicture(m_weatherImageView,
                                     weather::pictureAddress(first.iconHost, first.iconDir, m_weatherImageView->size(),
                                                             first.iconFilePath, first.iconFileName));
    }
}
