// Event names travel as 8-bit text inside the kernel and as UTF-16 in the event enumerator.
#pragma once

#include <cstddef>
#include <string_view>

namespace hubcore {

// Converts UTF-8 `text` into `out`, which holds `capacity` units (at least 1): at most
// capacity - 1 units and a terminator. A cut never splits a surrogate pair; bytes that are not
// valid UTF-8 become U+FFFD. Returns the number of units written before the terminator.
size_t CopyUtf8AsUtf16(std::string_view text, char16_t* out, size_t capacity);

}  // namespace hubcore
