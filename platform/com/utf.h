// UTF-8 <-> UTF-16, the one conversion of the system: 8-bit texts (names, paths, settings) meet
// the UTF-16 of the interfaces here.
//
// One validity rule for both directions: what is not well-formed is replaced, never refused and
// never passed on. Each maximal ill-formed part of the input (a byte that cannot start a
// character, a sequence cut short, an overlong form, a surrogate or a value above U+10FFFF
// encoded in UTF-8, an unpaired UTF-16 surrogate) becomes one U+FFFD, and decoding goes on
// after it. A conversion therefore always succeeds, reads nothing past the end, and its output
// is always well-formed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zoraz::com {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Utf8ToUtf16 into a fixed array of `capacity` units (nothing written when 0): the text up to
// its first NUL, cut to at most capacity - 1 units without splitting a surrogate pair, and a
// terminator. Returns the number of units written before the terminator.
size_t CopyUtf8AsUtf16(std::string_view text, char16_t* out, size_t capacity);

}  // namespace zoraz::com
