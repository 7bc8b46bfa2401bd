#pragma once

#include "platform/images/Image.h"

#include <QtGui/QColor>

namespace ui {

// The frosted look of a header or panel: the image blurred by `radius` points (Qt's blur effect
// drawn in an offscreen scene, with the edges extended so they do not fade), its saturation
// multiplied by `saturationDeltaFactor` (1: unchanged), then `tintColor` laid over it. The result
// has the image's size and scale; a null image gives a null image.
Image applyBlur(const Image &image, qreal radius, const QColor &tintColor, qreal saturationDeltaFactor = 1.0);

} // namespace ui
