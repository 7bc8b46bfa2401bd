#pragma once

#include "platform/views/Geometry.h"

#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>

namespace ui {
class ImageView;
class Label;
} // namespace ui

// What the weather views share: white system-font labels on a clear ground, "--" for every
// empty value, the screen's width and its small mode, and forecast pictures fetched at twice
// their view's size, cropped to the view's aspect and faded in when they came from the network.
namespace weather {

ui::Label *makeLabel(const QRectF &frame, double fontSize, ui::TextAlignment alignment,
                     const QString &text = QStringLiteral("--"));
inline QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("--") : text;
}

// The main screen's width in points.
double screenWidth();
// The 640 x 960-pixel mode (320 x 480 points at scale 2), for which some layouts use other numbers.
bool isSmallScreen();

// host + dir + "<2w>x<2h>/" + path + file for a view of `size` points.
QString pictureAddress(const QString &host, const QString &dir, const QSizeF &size, const QString &path,
                       const QString &file);
// Fetches the picture through the application's image downloader into the view (nothing when
// the address is empty or there is no downloader); a download that fails leaves the view as it was.
void showForecastPicture(ui::ImageView *view, const QString &address);

} // namespace weather
