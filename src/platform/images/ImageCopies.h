#pragma once

#include <QtCore/QtGlobal>

namespace ui {

// ui::Image::draw keeps copies of pictures scaled to the sizes they are drawn at (main thread
// only), dropping the least recently drawn beyond this many bytes.
constexpr qsizetype kDrawnImageCopiesBudget = 32 * 1024 * 1024;

// What the copies hold now, in bytes.
qsizetype drawnImageCopiesBytes();

} // namespace ui
