#pragma once

namespace ui::LayoutPriority {

// Priorities run from 1 to 1000; 1000 is required, anything lower may be broken. A higher
// priority always wins over any number of lower ones.
inline constexpr double Required = 1000.0;
inline constexpr double DefaultHigh = 750.0;
inline constexpr double DefaultLow = 250.0;
// The pull of a fitting-size computation: below every optional constraint views use.
inline constexpr double FittingSizeLevel = 50.0;
// The strongest optional level, used for edits that should act as required ones without ever
// failing (a root view's size, a required fitting target).
inline constexpr double StrongestOptional = 999.999;

} // namespace ui::LayoutPriority
