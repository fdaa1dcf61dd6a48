// Globally unique identifiers and their registry string form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "platform/com/types.h"

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];

    friend constexpr bool operator==(const GUID& a, const GUID& b)
    {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
            return false;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i])
                return false;
        return true;
    }
};
static_assert(sizeof(GUID) == 16);

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
#define CLSID_NULL GUID_NULL

constexpr bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
#define IsEqualIID IsEqualGUID
#define IsEqualCLSID IsEqualGUID

// Length of the registry form without terminator: 38 characters.
inline constexpr size_t kGuidStringLength = 38;

// The registry form: braces, upper-case hexadecimal.
std::string GuidToString(REFGUID guid);

// Parses the registry form. Looks at no more than 40 characters of the input, accepts
// hexadecimal digits of either case, and fails on anything else (missing braces or dashes,
// wrong lengths, trailing characters). On failure `out` is set to GUID_NULL.
bool StringToGuid(std::string_view text, GUID* out);

// The same conversions with the runtime's result codes: E_INVALIDARG for text that is not a
// GUID, E_POINTER for a null argument.
HRESULT CLSIDFromString(const char* text, CLSID* out);
