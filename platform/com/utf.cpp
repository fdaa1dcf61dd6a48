// The UTF-8 and UTF-16 decoders and encoders behind the one conversion.
#include "platform/com/utf.h"

#include <algorithm>
#include <cstdint>

namespace zoraz::com {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at `text[*pos]` and moves past it. An ill-formed sequence yields
// U+FFFD and moves past its maximal ill-formed part: the lead byte and every continuation byte
// that could still have belonged to a well-formed character (so "\xE2\x82" is one U+FFFD, and
// "\xC0\xAF" two, since no character starts with C0).
char32_t DecodeUtf8(std::string_view text, size_t* pos)
{
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(*pos);
    ++*pos;
    if (lead < 0x80)
        return lead;
    size_t length = 0;
    char32_t cp = 0;
    uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;   // no overlong forms
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        return kReplacement;
    }
    for (size_t i = 1; i < length; ++i) {
        if (*pos >= text.size())
            return kReplacement;
        const uint8_t next = byte(*pos);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return kReplacement;
        cp = (cp << 6) | (next & 0x3F);
        ++*pos;
    }
    return cp;
}

void AppendUtf16(char32_t cp, std::u16string* out)
{
    if (cp >= 0x10000) {
        const char32_t v = cp - 0x10000;
        out->push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
        out->push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
        out->push_back(static_cast<char16_t>(cp));
    }
}

void AppendUtf8(char32_t cp, std::string* out)
{
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size())
        AppendUtf16(DecodeUtf8(text, &pos), &out);
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (IsHighSurrogate(cp) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (IsHighSurrogate(cp) || IsLowSurrogate(cp))
            cp = kReplacement;
        AppendUtf8(cp, &out);
    }
    return out;
}

size_t CopyUtf8AsUtf16(std::string_view text, char16_t* out, size_t capacity)
{
    if (capacity == 0)
        return 0;
    text = text.substr(0, std::min(text.size(), text.find('\0')));
    const std::u16string wide = Utf8ToUtf16(text);
    size_t n = std::min(wide.size(), capacity - 1);
    // A cut between the halves of a pair would leave half a character.
    if (n > 0 && n < wide.size() && IsHighSurrogate(wide[n - 1]))
        --n;
    std::copy_n(wide.data(), n, out);
    out[n] = u'\0';
    return n;
}

}  // namespace zoraz::com
