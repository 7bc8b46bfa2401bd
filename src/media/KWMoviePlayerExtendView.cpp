/*
 * A player root view that fills its parent's area. Its delegate slot is emptied before the call,
 * so a later move, even one made inside the callback, never notifies twice.
 */
#include "media/KWMoviePlayerExtendView.h"

KWMoviePlayerExtendView::KWMoviePlayerExtendView(const QRectF &frame) : ui::View(frame)
{
    setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
}

void KWMoviePlayerExtendView::didMoveToSuperview()
{
    if (superview() && m_extentDelegate) {
        KWMoviePlayerViewExtendDelegate *delegate = m_extentDelegate;
        m_extentDelegate.reset();
        delegate->moviePlayerViewDidAddedToParentView(this);
    }
    setNeedsUpdateConstraints();
    setNeedsLayout();
}
