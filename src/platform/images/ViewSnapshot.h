#pragma once

#include "platform/images/Image.h"

namespace ui {

class View;

enum class SnapshotBackground {
    Opaque,      // starts black, like an opaque bitmap context
    Transparent,
};

// One view's subtree drawn into a bitmap at `scale` pixels per point (0: the screen scale), after
// its pending layouts ran: the view itself at full opacity, its subviews and sublayers with their
// own alpha, transforms and clipping, whatever window (if any) shows them and whatever lies
// above them there. Returns an image of the view's bounds size with that scale.
Image snapshotView(View &view, qreal scale = 0, SnapshotBackground background = SnapshotBackground::Opaque);

} // namespace ui
