#pragma once

#include "platform/views/SystemColors.h"

#include <QtCore/QString>
#include <QtGui/QColor>

// The app's shared look: the colours its screens have in common, by role. A colour special to
// one screen stays with that screen. Module colours from the configuration are not here.
namespace theme {

// The background of detail screens, composers and the plain pages.
inline QColor pageBackground() { return QColor(0xFA, 0xFA, 0xFA); }
// The background of the member and settings screens behind their groups of rows.
inline QColor groupedBackground() { return QColor(0xF3, 0xF3, 0xF3); }
// Titles and body text.
inline QColor bodyText() { return QColor(0x33, 0x33, 0x33); }
// Times, counts, briefs and other secondary text.
inline QColor secondaryText() { return QColor(0x99, 0x99, 0x99); }
// Labels a step lighter than body text.
inline QColor tertiaryText() { return QColor(0x66, 0x66, 0x66); }
// Hints, dimmed button titles and the light border of the settings boxes.
inline QColor hintText() { return QColor(0xC9, 0xC9, 0xC9); }
// Headlines of the detail screens.
inline QColor headlineText() { return QColor(0x11, 0x11, 0x11); }
// Text lighter than hints: a disabled resend title, briefs over dark pictures.
inline QColor lightText() { return QColor(0xCC, 0xCC, 0xCC); }
// Borders of boxes and text areas.
inline QColor border() { return QColor(0xCC, 0xCC, 0xCC); }
// Borders and lines of the member screens' input boxes and menu rows.
inline QColor fieldBorder() { return QColor(0xCD, 0xCD, 0xCD); }
// Light fills: text areas, divider rows, the cells of button rows.
inline QColor lightFill() { return QColor(0xEE, 0xEE, 0xEE); }
// A light fill while touched, and bars a step darker than the page.
inline QColor pressedFill() { return QColor(0xF1, 0xF1, 0xF1); }
// Separators between the rows of the member lists.
inline QColor separator() { return QColor(0xE5, 0xE5, 0xE5); }
// The top edge of the comment bars and the divider of the social sign-in row.
inline QColor strongSeparator() { return QColor(0x99, 0x99, 0x99); }
// Thin rules of the vote and detail screens.
inline QColor rule() { return QColor(0xD9, 0xD9, 0xD9); }
// Names and titles in the weibo blue.
inline QColor accentBlue() { return QColor(0x3B, 0x9A, 0xC6); }
// Unselected titles of a column strip.
inline QColor columnTitle() { return QColor(0x86, 0x86, 0x86); }
// Bars of the app's own sheets (share panel buttons, report screen).
inline QColor barBackground() { return ui::systemColor::barBackground(); }
// The theme colour article pages take when their module gives none, as page text.
inline QString defaultPageColourText() { return QStringLiteral("e64340"); }

// `colour` with its alpha set as the hex readers set it.
inline QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

} // namespace theme
