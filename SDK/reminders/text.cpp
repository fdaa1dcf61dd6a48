// Text conversions and copies shared by the reminders.
#include "SDK/reminders/text.h"

#include <cstring>

#include "platform/com/hresult.h"
#include "platform/com/taskmem.h"

namespace zoraz::reminders {

std::optional<std::string> FromCString(const char* text)
{
    if (text == nullptr)
        return std::nullopt;
    return std::string(text);
}

bool CopyOut(const std::optional<std::string>& text, char** out)
{
    *out = nullptr;
    if (!text)
        return true;
    *out = CoTaskStrDup(*text);
    return *out != nullptr;
}

namespace {

// Length of the UTF-8 sequence that starts with `lead`, 0 for a byte that cannot start one.
int SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        int n = SequenceLength(lead);
        if (n == 1) {
            out.push_back(lead);
            ++i;
            continue;
        }
        char32_t cp = n == 2 ? lead & 0x1F : n == 3 ? lead & 0x0F : lead & 0x07;
        int k = 1;
        for (; n > 0 && k < n && i + k < text.size(); ++k) {
            auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80)
                break;
            cp = (cp << 6) | (c & 0x3F);
        }
        bool valid = n > 0 && k == n && !(n == 3 && cp < 0x800) && !(n == 4 && cp < 0x10000) &&
                     cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!valid) {
            out.push_back(u'\uFFFD');
            i += n > 0 ? static_cast<size_t>(k) : 1;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += static_cast<size_t>(n);
    }
    return out;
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
    size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return S_OK;
}

}  // namespace zoraz::reminders
