// UTF-8 to UTF-16 for the event enumerator's names.
#include "kernel/utf16.h"

#include <cstdint>

namespace hubcore {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `text[*pos]` and advances past it; a malformed sequence yields
// U+FFFD and advances by one byte, so decoding always makes progress.
char32_t DecodeOne(std::string_view text, size_t* pos)
{
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(*pos);
    size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // ASCII stands alone; a zero byte returns 0, which CopyUtf8AsUtf16 takes as the end of the
    // text.
    if (lead < 0x80) {
        ++*pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        // minimum is the smallest code point that needs this length, so overlong forms such as C0
        // 80 (which decodes to 0) become U+FFFD.
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++*pos;
        return kReplacement;
    }
    // A sequence cut short by the end of the text is replaced instead of being read past the end.
    if (*pos + length > text.size()) {
        ++*pos;
        return kReplacement;
    }
    for (size_t i = 1; i < length; ++i) {
        const uint8_t next = byte(*pos + i);
        if ((next & 0xC0) != 0x80) {
            // Moving on by only one byte lets the byte that broke the sequence be decoded again as
            // a lead.
            ++*pos;
            return kReplacement;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++*pos;
        return kReplacement;
    }
    *pos += length;
    return cp;
}

}  // namespace

size_t CopyUtf8AsUtf16(std::string_view text, char16_t* out, size_t capacity)
{
    if (capacity == 0)
        return 0;
    // One unit is kept back for the terminator.
    const size_t limit = capacity - 1;
    size_t written = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = DecodeOne(text, &pos);
        if (cp == 0)
            break;
        // Example: U+1F600 gives v = 0xF600, so 0xD83D then 0xDE00; both units must fit, or
        // neither is written.
        if (cp >= 0x10000) {
            if (written + 2 > limit)
                break;
            const char32_t v = cp - 0x10000;
            out[written++] = static_cast<char16_t>(0xD800 + (v >> 10));
            out[written++] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            if (written + 1 > limit)
                break;
            out[written++] = static_cast<char16_t>(cp);
        }
    }
    // written never exceeds limit, so the terminator lands inside capacity.
    out[written] = u'\0';
    return written;
}

}  // namespace hubcore
