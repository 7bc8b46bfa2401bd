/*
 * Only setPersistentBackgroundColor reaches the base label's setter; the setBackgroundColor here
 * discards its argument.
 */
#include "widgets/KWHighlightedLabel.h"

KWHighlightedLabel::KWHighlightedLabel(const QRectF &frame) : ui::Label(frame) {}

void KWHighlightedLabel::setPersistentBackgroundColor(const QColor &color)
{
    ui::Label::setBackgroundColor(color);
}

void KWHighlightedLabel::setBackgroundColor(const QColor &color)
{
    Q_UNUSED(color);
}
