/*
 * Puts the view at the start alpha at once, then animates it to opaque, skipping the view if it
 * was destroyed meanwhile.
 */
#include "core/image/BVImageAnimation.h"

#include "platform/views/Animation.h"
#include "platform/views/View.h"

#include <QtCore/QPointer>

void BVImageAnimation::startAnimation(ui::View *view) const
{
    if (!view)
        return;
    view->setAlpha(kStartAlpha);
    QPointer<ui::View> guard(view);
    ui::animate(kDuration, [guard]() {
        if (guard)
            guard->setAlpha(1.0);
    });
}
