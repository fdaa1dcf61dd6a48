// GUID <-> registry string conversion.
#include "platform/com/guid.h"

#include <cstdio>

#include "platform/com/hresult.h"

namespace {

// Gives the value of one hexadecimal digit of either case, 0 to 15, or -1 for any other character
// so that ReadHex can refuse it.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads `digits` hexadecimal digits at `pos`; false when any is not hexadecimal.
bool ReadHex(std::string_view s, size_t pos, int digits, uint64_t* value)
{
    // Callers must keep pos + digits within s; StringToGuid does so by checking the length is 38
    // first. Each digit shifts the value four bits left, so "1A" gives 1, then 0x1A = 26.
    uint64_t v = 0;
    for (int i = 0; i < digits; ++i) {
        int h = HexValue(s[pos + i]);
        if (h < 0)
            return false;
        v = (v << 4) | static_cast<uint64_t>(h);
    }
    *value = v;
    return true;
}

}  // namespace

std::string GuidToString(REFGUID g)
{
    // Holds the 38 characters plus the terminator snprintf writes.
    char buf[kGuidStringLength + 1];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1],
                  g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return std::string(buf, kGuidStringLength);
}

bool StringToGuid(std::string_view text, GUID* out)
{
    if (out == nullptr)
        return false;
    *out = GUID_NULL;
    // A GUID string is exactly 38 characters; never look further than 40 into the input.
    std::string_view s = text.substr(0, 40);
    // The length test comes first so that the fixed indexes below stay in range: braces at 0 and
    // 37, dashes at 9, 14, 19 and 24.
    if (s.size() != kGuidStringLength || s.front() != '{' || s.back() != '}' || s[9] != '-' ||
        s[14] != '-' || s[19] != '-' || s[24] != '-')
        return false;

    GUID g{};
    uint64_t v = 0;
    if (!ReadHex(s, 1, 8, &v))
        return false;
    g.Data1 = static_cast<uint32_t>(v);
    if (!ReadHex(s, 10, 4, &v))
        return false;
    g.Data2 = static_cast<uint16_t>(v);
    if (!ReadHex(s, 15, 4, &v))
        return false;
    g.Data3 = static_cast<uint16_t>(v);
    // Where each Data4 byte starts: two before the dash at 24, six after it.
    static constexpr size_t kBytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(s, kBytePos[i], 2, &v))
            return false;
        g.Data4[i] = static_cast<uint8_t>(v);
    }
    *out = g;
    return true;
}

HRESULT CLSIDFromString(const char* text, CLSID* out)
{
    if (text == nullptr || out == nullptr)
        return E_POINTER;
    // strnlen keeps the scan within 41 bytes even for an unterminated buffer.
    size_t n = strnlen(text, 41);
    // Overlong text is still longer than 38 after the cut to 40, so it fails instead of being
    // taken by its prefix.
    return StringToGuid(std::string_view(text, n), out) ? S_OK : E_INVALIDARG;
}
