/*
 * Lays out the location row: a 30-point switch button with the "off" icon at the left, and an
 * empty 12-point label for the place name just after it.
 */
#include "share/ShareLocationView.h"

#include "core/Theme.h"
#include "core/config/UIImageExtend.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/text/Font.h"

ShareLocationView::ShareLocationView(const QRectF &frame)
    : ui::View(frame)
{
    setBackgroundColor(Qt::transparent);
    // The button sits 10 points in from the left and 1 point above the row's top. The label starts
    // at the button's right edge, x = 40, and is 52 points wide.
    m_locationBtn = new ui::Button(QRectF(10, -1, 30, 30));
    const QImage off = UIImageExtend::imageFromContentWithFileName(QStringLiteral("submit-icon-location-off.png"));
    // A missing icon file gives a null image, whose pixel ratio is not read; a ratio of 1 is
    // passed instead.
    m_locationBtn->setImage(ui::Image(off, off.isNull() ? 1 : off.devicePixelRatio()));
    m_locationBtn->setBackgroundColor(Qt::transparent);
    addSubview(m_locationBtn);
    m_locationLabel = new ui::Label(QRectF(m_locationBtn->frame().right(), 0, 52, 12));
    m_locationLabel->setBackgroundColor(Qt::transparent);
    m_locationLabel->setFont(ui::Font::systemFont(12));
    m_locationLabel->setTextColor(theme::tertiaryText());
    addSubview(m_locationLabel);
}
