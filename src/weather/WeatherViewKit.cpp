/*
 * Builds the small pieces the weather views share: white one-line labels, the screen's width and a
 * check for one exact screen mode, and forecast pictures. pictureAddress puts twice the view's
 * point size into the address, and showForecastPicture fetches that address through the
 * application's downloader. The fetched picture is then resized to the view and marked as scale 2.
 */
#include "weather/WeatherViewKit.h"

#include "shell/AppDelegate.h"

#include "core/config/UIImageExtend.h"
#include "core/image/KWImageDownloader.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/images/Image.h"
#include "platform/text/Font.h"
#include "platform/views/Layer.h"

#include <QtCore/QPointer>

namespace {

const QColor kLabelText { 0xff, 0xff, 0xff };

} // namespace

namespace weather {

ui::Label *makeLabel(const QRectF &frame, double fontSize, ui::TextAlignment alignment, const QString &text)
{
    // The label has one line, so word wrapping only decides where the text is cut. There is no
    // wrapping onto a second line.
    auto *label = new ui::Label(frame);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextColor(kLabelText);
    label->setBackgroundColor(Qt::transparent);
    label->setTextAlignment(alignment);
    label->setNumberOfLines(1);
    label->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    label->setText(text);
    return label;
}

double screenWidth()
{
    return platform::Device::current().screenSize().width();
}

bool isSmallScreen()
{
    const platform::Device &device = platform::Device::current();
    // Both tests must match exactly: 320 x 480 points at scale 3, or 375 x 667 points at scale 2,
    // is not small.
    return device.screenSize() == QSizeF(320, 480) && device.scale() == 2.0;
}

QString pictureAddress(const QString &host, const QString &dir, const QSizeF &size, const QString &path,
                       const QString &file)
{
    // The first arg fills %1 and %2, and the last fills %5 and %6. For example, host "h/", dir
    // "d/", size 100.6 x 50, path "p/" and file "f" give "h/d/201x100/p/f"; int() drops the
    // fraction after doubling.
    return QStringLiteral("%1%2%3x%4/%5%6")
        .arg(host, dir)
        .arg(int(size.width() * 2))
        .arg(int(size.height() * 2))
        .arg(path, file);
}

void showForecastPicture(ui::ImageView *view, const QString &address)
{
    AppDelegate *app = AppDelegate::shared();
    KWImageDownloader *downloader = app ? app->imageDownloader() : nullptr;
    if (!view || !downloader || address.isEmpty())
        return;
    // The QPointer turns null if the view is destroyed before the download finishes, so the
    // callback then does nothing. The error pointer is ignored: a failed fetch arrives as a null
    // image.
    downloader->downloadImage(address, [view = QPointer<ui::ImageView>(view)](const QImage &image, HttpError *,
                                                                             bool fromCache) {
        if (!view || image.isNull())
            return;
        const QImage cropped = UIImageExtend::resizeImageWithSize(image, view->size());
        view->setImage(ui::Image(cropped, 2.0));
        // Only a network fetch fades in, over half a second from opacity 0 to 1. A cached picture
        // appears at once.
        if (!fromCache)
            view->addAnimation(QStringLiteral("animation"), ui::LayerAnimation(QStringLiteral("opacity"), 0, 1, 0.5));
    });
}

} // namespace weather
