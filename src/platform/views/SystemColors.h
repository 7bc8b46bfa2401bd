#pragma once

#include <QtGui/QColor>

// The phone system's own colours, which the platform's controls and the system sheets use.
namespace ui::systemColor {

// The tint of buttons, checkmarks and links in system screens.
inline QColor blue() { return QColor(0x00, 0x7A, 0xFF); }
// Destructive actions and delete buttons.
inline QColor red() { return QColor(0xFF, 0x3B, 0x30); }
// The dim layer behind alerts, action sheets and pickers.
inline QColor dimming() { return QColor(0, 0, 0, 102); }
// A system button's background while it is touched.
inline QColor highlightedFill() { return QColor(0xE0, 0xE0, 0xE0); }
// The panel behind the buttons of an action sheet or picker.
inline QColor sheetBackground() { return QColor(0xE5, 0xE5, 0xEA); }
// Bars of the system screens and plain section headers.
inline QColor barBackground() { return QColor(0xF7, 0xF7, 0xF7); }
// The placeholder of text fields and text views.
inline QColor placeholderText() { return QColor(0xC7, 0xC7, 0xCD); }
// Disabled bar buttons and the gray activity indicator.
inline QColor gray() { return QColor(0x99, 0x99, 0x99); }

} // namespace ui::systemColor
