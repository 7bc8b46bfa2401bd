#include "core/TextMeasure.h"

double TextMeasure::widthWithFont(const QString &text, const QFont &font, float height,
                                  ui::LineBreakMode lineBreakMode)
{
    Q_UNUSED(height);
    // Without a width limit nothing wraps, so the height bound cannot change the width.
    return ui::Label::measure(text, font, 0, 0, lineBreakMode).width();
}

double TextMeasure::heightWithFont(const QString &text, const QFont &font, double width,
                                   ui::LineBreakMode lineBreakMode)
{
    // Truncating modes still wrap at words in a multi-line measure, as the platform measures them.
    ui::LineBreakMode mode = lineBreakMode;
    if (mode != ui::LineBreakMode::CharWrapping && mode != ui::LineBreakMode::Clipping)
        mode = ui::LineBreakMode::WordWrapping;
    return ui::Label::measure(text, font, width > 0 ? width : 0, 0, mode).height();
}
