// The "Say It" window: a box to type text in and a button that speaks it.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace zoraz::tts {

// Text typed in the box is passed on at most this long, in bytes of UTF-8 with a terminator.
inline constexpr size_t kSayItLimit = 1024;

// A modeless top-level window above all others and without a close box; `speak` receives the
// box's text when "Say It" is pressed. The caller owns the window.
QWidget* CreateSayItWindow(std::function<void(const std::u16string&)> speak);

}  // namespace zoraz::tts
