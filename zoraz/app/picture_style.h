// The colours and strokes every picture of the program shares, so they look like one set.
#pragma once

#include <QColor>

namespace zoraz::app::style {

inline const QColor kOutline(20, 20, 20);           // outlines and words, released
inline const QColor kReleasedFill(255, 255, 255);   // arrow bodies, released
inline const QColor kPressedFill(46, 160, 78);      // arrow bodies, pressed: the accent
inline const QColor kPressedOutline(10, 60, 28);    // outlines and words, pressed
inline const QColor kDashed(96, 96, 96);            // the dashed body and head outlines
inline const QColor kBrandDark(18, 52, 86);         // splash and icon ground, dark end
inline const QColor kBrandLight(40, 120, 160);      // splash and icon ground, light end

inline constexpr double kOutlineWidth = 1.6;

}  // namespace zoraz::app::style
