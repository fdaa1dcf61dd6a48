// The window flags of the system's dialogs and message boxes: a title and a close button, and
// no minimize or maximize button, whatever a window manager would offer by default.
#pragma once

#include <Qt>

namespace zoraz {

inline constexpr Qt::WindowFlags kDialogWindowFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

}  // namespace zoraz
