// The one UTF-8/UTF-16 conversion: well-formed text both ways, and every kind of ill-formed
// input replaced by U+FFFD (one per maximal ill-formed part), never refused, never over-read.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "platform/com/utf.h"

namespace {

using zoraz::com::CopyUtf8AsUtf16;
using zoraz::com::Utf16ToUtf8;
using zoraz::com::Utf8ToUtf16;

// Renders each byte as two uppercase hex digits and a space, so a failed comparison shows exact
// bytes: "\xC3\x9C" gives "C3 9C ".
std::string Hex(std::string_view bytes)
{
    std::string out;
    // Four chars hold two digits, the space and snprintf's terminator.
    char buffer[4];
    for (unsigned char c : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X ", c);
        out += buffer;
    }
    return out;
}

// Renders each UTF-16 unit as four hex digits and a space, e.g. U+20AC gives "20AC "; the cast to
// unsigned matches %04X.
std::string Hex(std::u16string_view units)
{
    std::string out;
    // Six chars hold four digits, the space and the terminator.
    char buffer[6];
    for (char16_t u : units) {
        std::snprintf(buffer, sizeof buffer, "%04X ", static_cast<unsigned>(u));
        out += buffer;
    }
    return out;
}

// One row of the decode table; `name` also becomes the test's name suffix.
struct DecodeCase {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// gtest prints only the name instead of the raw, possibly ill-formed, bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class Utf8ToUtf16Test : public testing::TestWithParam<DecodeCase> {};

// Shows how maximal ill-formed parts are counted. E2 82 is a valid prefix cut short, so it is one
// part and one U+FFFD. In E0 80 AF, E0 cannot be followed by 80, so each of the three bytes is its
// own part and gives three U+FFFD.
TEST_P(Utf8ToUtf16Test, Converts)
{
    const DecodeCase& c = GetParam();
    // Both sides go through Hex so a mismatch prints unit values rather than unprintable text.
    EXPECT_EQ(Hex(Utf8ToUtf16(c.utf8)), Hex(c.utf16)) << "input " << Hex(c.utf8);
}

// U+FFFD is written \uFFFD below; each marks where the rule replaced an ill-formed part.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8ToUtf16Test,
    testing::Values(
        DecodeCase{"Empty", "", u""},
        DecodeCase{"Ascii", "Light.On", u"Light.On"},
        DecodeCase{"TwoByte", "Zeit.\xC3\x9C", u"Zeit.\u00DC"},
        DecodeCase{"ThreeByte", "\xE2\x82\xAC", u"\u20AC"},
        DecodeCase{"FourByteBecomesAPair", "\xF0\x9F\x95\x92", u"\U0001F552"},
        DecodeCase{"HighestCharacter", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        DecodeCase{"EmbeddedNulKept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        DecodeCase{"LoneContinuationByte", "a\x80z", u"a\uFFFDz"},
        DecodeCase{"ByteThatNeverStartsACharacter", "\xFF\xFE", u"\uFFFD\uFFFD"},
        DecodeCase{"CutShortAtTheEnd", "Bad.\xFF\xC3", u"Bad.\uFFFD\uFFFD"},
        DecodeCase{"CutShortThreeByteIsOnePart", "\xE2\x82", u"\uFFFD"},
        DecodeCase{"CutShortFourByteIsOnePart", "x\xF0\x9F\x95y", u"x\uFFFDy"},
        DecodeCase{"InterruptedByAscii", "\xE2(\xA1", u"\uFFFD(\uFFFD"},
        DecodeCase{"OverlongSlash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        DecodeCase{"OverlongThreeByte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"OverlongNul", "\xC0\x80", u"\uFFFD\uFFFD"},
        DecodeCase{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"AboveTheLastCharacter", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"FiveByteForm", "\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"GoodAfterBad", "\xC3\xC3\x9C", u"\uFFFD\u00DC"}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// One row of the encode table, the reverse direction of DecodeCase.
struct EncodeCase {
    const char* name;
    std::u16string utf16;
    std::string utf8;
};

void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

class Utf16ToUtf8Test : public testing::TestWithParam<EncodeCase> {};

TEST_P(Utf16ToUtf8Test, Converts)
{
    const EncodeCase& c = GetParam();
    EXPECT_EQ(Hex(Utf16ToUtf8(c.utf16)), Hex(c.utf8)) << "input " << Hex(c.utf16);
}

// Each unpaired surrogate becomes U+FFFD, encoded EF BF BD. In SwappedPair, a low surrogate cannot
// open a pair and the high one that follows has no partner, so both are replaced.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf16ToUtf8Test,
    testing::Values(EncodeCase{"Empty", u"", ""},
                    EncodeCase{"Ascii", u"@device:video:name=Cam", "@device:video:name=Cam"},
                    EncodeCase{"TwoByte", u"\u00DC", "\xC3\x9C"},
                    EncodeCase{"ThreeByte", u"\u20AC", "\xE2\x82\xAC"},
                    EncodeCase{"Pair", u"\U0001F552", "\xF0\x9F\x95\x92"},
                    EncodeCase{"LoneHighSurrogate", std::u16string(u"a\xD83Dz"), "a\xEF\xBF\xBDz"},
                    EncodeCase{"LoneLowSurrogate", std::u16string(u"\xDD52"), "\xEF\xBF\xBD"},
                    EncodeCase{"HighAtTheEnd", std::u16string(u"x\xD83D"), "x\xEF\xBF\xBD"},
                    EncodeCase{"SwappedPair", std::u16string(u"\xDD52\xD83D"), "\xEF\xBF\xBD\xEF\xBF\xBD"}),
    [](const testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.name); });

// The round trip holds only for well-formed input; ill-formed bytes come back as EF BF BD.
TEST(Utf, WellFormedTextSurvivesTheRoundTrip)
{
    const std::string text = "Zeit.\xC3\x9C \xE2\x82\xAC \xF0\x9F\x95\x92 \xF4\x8F\xBF\xBF end";
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
}

// `capacity` counts UTF-16 units including the terminator, while `copied` excludes it.
struct CopyCase {
    const char* name;
    std::string utf8;
    size_t capacity;
    std::u16string copied;
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class CopyUtf8AsUtf16Test : public testing::TestWithParam<CopyCase> {};

TEST_P(CopyUtf8AsUtf16Test, CopiesWithinTheArray)
{
    const CopyCase& c = GetParam();
    // Guard units after the array show that nothing is written past it.
    std::u16string buffer(c.capacity + 2, u'#');
    // The returned count excludes the terminator.
    const size_t written = CopyUtf8AsUtf16(c.utf8, buffer.data(), c.capacity);
    EXPECT_EQ(written, c.copied.size());
    // With capacity 0 nothing is written, not even a terminator, so only the guards are checked.
    if (c.capacity > 0) {
        EXPECT_EQ(Hex(std::u16string_view(buffer.data(), written)), Hex(c.copied));
        EXPECT_EQ(buffer[written], u'\0');
    }
    // The two units from `capacity` on are the guards; both still '#' proves nothing was written
    // past the array.
    EXPECT_EQ(buffer.substr(c.capacity), u"##");
}

// In PairNeverSplit with capacity 4, "ab" uses two units and the pair needs two more plus the
// terminator, five in all, so the copy stops at "ab". In StopsAtNul an embedded NUL ends the copy,
// unlike Utf8ToUtf16, which keeps it.
INSTANTIATE_TEST_SUITE_P(
    Table, CopyUtf8AsUtf16Test,
    testing::Values(CopyCase{"Fits", "Base.AddModule", 64, u"Base.AddModule"},
                    CopyCase{"CutToCapacityLessTheTerminator", "abcdef", 4, u"abc"},
                    CopyCase{"ExactlyFull", "abc", 4, u"abc"},
                    CopyCase{"PairNeverSplit", "ab\xF0\x9F\x95\x92", 4, u"ab"},
                    CopyCase{"PairFitsExactly", "ab\xF0\x9F\x95\x92", 5, u"ab\U0001F552"},
                    CopyCase{"StopsAtNul", std::string("ab\0cd", 5), 8, u"ab"},
                    CopyCase{"OnlyTheTerminator", "abc", 1, u""},
                    CopyCase{"NoRoomAtAll", "abc", 0, u""},
                    CopyCase{"IllFormedReplaced", "Bad.\xFF\xC3", 8, u"Bad.\uFFFD\uFFFD"}),
    [](const testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

}  // namespace
