// The task allocator is the C heap: every module in the process shares it.
#include "platform/com/taskmem.h"

#include <cstdlib>
#include <cstring>

// A zero-byte request is raised to one byte, so a successful allocation always returns a distinct
// non-null block that CoTaskMemFree can release.
void* CoTaskMemAlloc(size_t size) { return std::malloc(size == 0 ? 1 : size); }

void CoTaskMemFree(void* p) { std::free(p); }

char* CoTaskStrDup(std::string_view text)
{
    // The extra unit holds the terminator, so an empty view still yields a one-byte string holding
    // only '\0'.
    auto* out = static_cast<char*>(CoTaskMemAlloc(text.size() + 1));
    if (out) {
        std::memcpy(out, text.data(), text.size());
        out[text.size()] = '\0';
    }
    return out;
}

char16_t* CoTaskStrDup16(std::u16string_view text)
{
    auto* out = static_cast<char16_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(char16_t)));
    if (out) {
        std::memcpy(out, text.data(), text.size() * sizeof(char16_t));
        out[text.size()] = u'\0';
    }
    return out;
}
