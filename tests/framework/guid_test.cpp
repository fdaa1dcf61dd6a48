// GUID text conversion: the registry form both ways, and input that is not a GUID.
#include <gtest/gtest.h>

#include "platform/com/guid.h"
#include "platform/com/hresult.h"

namespace {

constexpr GUID kSample = {0x5986E4A0, 0xB5BC, 0x11D6, {0xAA, 0xAE, 0x00, 0xD0, 0x09, 0xE6, 0x54, 0x4A}};

TEST(Guid, RegistryFormIsBracedUpperCaseAndRoundTrips)
{
    EXPECT_EQ(GuidToString(kSample), "{5986E4A0-B5BC-11D6-AAAE-00D009E6544A}");
    GUID parsed{};
    ASSERT_TRUE(StringToGuid("{5986e4a0-b5bc-11d6-aaae-00d009e6544a}", &parsed));
    EXPECT_EQ(parsed, kSample);
    ASSERT_TRUE(StringToGuid(GuidToString(kSample), &parsed));
    EXPECT_EQ(parsed, kSample);
}

TEST(Guid, RejectsTextThatIsNotAGuid)
{
    const char* bad[] = {
        "",
        "5986E4A0-B5BC-11D6-AAAE-00D009E6544A",     // no braces
        "{5986E4A0-B5BC-11D6-AAAE-00D009E6544A",    // no closing brace
        "{5986E4A0B5BC-11D6-AAAE-00D009E6544A}",    // dash missing
        "{5986E4A0-B5BC-11D6-AAAE-00D009E6544}",    // one digit short
        "{5986E4A0-B5BC-11D6-AAAE-00D009E6544AB}",  // one digit long
        "{5986E4AG-B5BC-11D6-AAAE-00D009E6544A}",   // not hexadecimal
        "{5986E4A0-B5BC-11D6-AAAE-00D009E6544A}x",  // trailing text
        "{+986E4A0-B5BC-11D6-AAAE-00D009E6544A}",   // sign
    };
    for (const char* text : bad) {
        GUID out = kSample;
        EXPECT_FALSE(StringToGuid(text, &out)) << text;
        EXPECT_EQ(out, GUID_NULL) << text;
        EXPECT_EQ(CLSIDFromString(text, &out), E_INVALIDARG) << text;
    }
    EXPECT_EQ(CLSIDFromString(nullptr, nullptr), E_POINTER);
}

TEST(Guid, NeverReadsPastFortyCharacters)
{
    // An unterminated buffer of exactly 41 bytes: the parser must stop inside it.
    char buffer[41];
    std::memset(buffer, '{', sizeof buffer);
    GUID out{};
    EXPECT_EQ(CLSIDFromString(buffer, &out), E_INVALIDARG);
}

}  // namespace
