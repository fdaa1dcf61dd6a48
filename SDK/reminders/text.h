// Texts of the reminders: C strings in and out of the interfaces (task-allocated copies), the
// 8-bit system code page (UTF-8 here) to the speech module's UTF-16, and length limits.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/com/types.h"
#include "platform/com/utf.h"

namespace zoraz::reminders {

// The longest path a reminder keeps: a path getter's buffer holds this and a terminator.
inline constexpr size_t kMaxDataPathLength = 259;

// A text read from an interface: nothing for a null pointer.
std::optional<std::string> FromCString(const char* text);

// A task-allocated copy for the caller of an interface (null stays null). False when out of
// memory; `*out` is then null.
bool CopyOut(const std::optional<std::string>& text, char** out);

// UTF-8 to UTF-16 by the runtime's one conversion: malformed sequences become U+FFFD.
using com::Utf8ToUtf16;

// At most `maxBytes` bytes of `text`, cut back to a whole UTF-8 character.
std::string CutUtf8(std::string_view text, size_t maxBytes);

// Copies `text` into `buffer` truncated to `size` bytes with the terminator. E_POINTER for a
// null buffer, E_INVALIDARG for a size below 1.
HRESULT CopyToBuffer(std::string_view text, char* buffer, int size);

}  // namespace zoraz::reminders
