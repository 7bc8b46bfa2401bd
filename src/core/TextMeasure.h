#pragma once

#include "platform/controls/Label.h"

#include <QtCore/QString>
#include <QtGui/QFont>

// Text measuring for layout code, with the same text layout labels draw with, so a measured
// size is the size a label of that font shows the text in.
class TextMeasure {
public:
    // The width the text needs in the font within `height` and an unbounded width: the widest
    // of its paragraphs, each on one line.
    static double widthWithFont(const QString &text, const QFont &font, float height,
                                ui::LineBreakMode lineBreakMode);
    // The height the text needs within `width` (wrapped as the mode says) and an unbounded
    // height.
    static double heightWithFont(const QString &text, const QFont &font, double width,
                                 ui::LineBreakMode lineBreakMode);
};
