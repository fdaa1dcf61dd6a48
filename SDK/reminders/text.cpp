// Text conversions and copies shared by the reminders.
#include "SDK/reminders/text.h"

#include <cstring>

#include "platform/com/hresult.h"
#include "platform/com/taskmem.h"

namespace zoraz::reminders {

// A null pointer gives no value, while an empty C string gives an empty string, so callers can
// tell "not given" from "given empty".
std::optional<std::string> FromCString(const char* text)
{
    if (text == nullptr)
        return std::nullopt;
    return std::string(text);
}

// `*out` is cleared first, so a failed allocation leaves it null, and an absent text succeeds with
// a null result.
bool CopyOut(const std::optional<std::string>& text, char** out)
{
    *out = nullptr;
    if (!text)
        return true;
    *out = CoTaskStrDup(*text);
    return *out != nullptr;
}

std::string CutUtf8(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    size_t end = maxBytes;
    // Step back over continuation bytes so the cut never splits a character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

HRESULT CopyToBuffer(std::string_view text, char* buffer, int size)
{
    if (buffer == nullptr)
        return E_POINTER;
    if (size < 1)
        return E_INVALIDARG;
    // A size of 1 writes only the terminator; a 20-byte text into a 10-byte buffer keeps 9 bytes.
    size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return S_OK;
}

}  // namespace zoraz::reminders
