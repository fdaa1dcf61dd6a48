// The pill data file: hand-written files in the documented layout load, written files match it
// byte for byte, and truncated, oversized and random files are refused without harm.
#include <gtest/gtest.h>

#include "SDK/med/pill_file.h"
#include "tests/med/fuzz/pill_file_fuzz.h"
#include "tests/reminders_support/le_bytes.h"
#include "tests/reminders_support/list_file_cases.h"

using remindertest::AsBytes;
using remindertest::LeBytes;
using zoraz::med::ParsePillFile;
using zoraz::med::PillEntry;
using zoraz::med::SerializePillFile;

namespace {

// One 44-byte record; the pointer slots and the filler hold whatever a writer left there.
LeBytes& Record(LeBytes& b, uint32_t id, uint8_t count, std::array<uint32_t, 5> timers, uint32_t nameLength,
                uint32_t descriptionLength, uint32_t pointerJunk = 0, uint8_t fillerJunk = 0)
{
    b.U32(id).U32(pointerJunk).U32(pointerJunk).U8(count).Fill(3, fillerJunk);
    for (uint32_t t : timers)
        b.U32(t);
    return b.U32(nameLength).U32(descriptionLength);
}

// Two pills as an older program wrote them: junk in the pointer slots and filler.
std::string TwoPillFile()
{
    LeBytes b;
    b.U32(2);
    Record(b, 7, 2, {3, 9, 0, 0, 0}, 7, 15, 0x0804A1B0, 0xCC);
    Record(b, 12, 0, {0, 0, 0, 0, 0}, 0, 0, 0x0804A1F8, 0xCC);
    b.Text("Aspirin").Text("After breakfast").Text("").Text("");
    return b;
}

bool Parses(const std::string& bytes, std::string* error = nullptr)
{
    std::vector<PillEntry> pills;
    return ParsePillFile(AsBytes(bytes), &pills, error);
}

}  // namespace

namespace medtest {

// The pill file for the cases every reminder's data file shares.
struct PillFileKind {
    using Entry = PillEntry;
    static bool Parse(const std::string& bytes, std::vector<PillEntry>* pills, std::string* error)
    {
        return ParsePillFile(AsBytes(bytes), pills, error);
    }
    static std::string SampleFile() { return TwoPillFile(); }
    static int Fuzz(const uint8_t* data, size_t size) { return FuzzPillFile(data, size); }
    static constexpr const char* kCorpusDir = MED_CORPUS_DIR;
    static constexpr unsigned kRandomSeed = 20240607;
    static constexpr size_t kRandomSizeLimit = 200;
    static constexpr uint8_t kMutations[5] = {0x00, 0x01, 0x06, 0x7F, 0xFF};
};

}  // namespace medtest

namespace remindertest {
INSTANTIATE_TYPED_TEST_SUITE_P(PillFile, ListFileCases, medtest::PillFileKind);
}  // namespace remindertest

TEST(PillFile, HandWrittenFileLoads)
{
    std::vector<PillEntry> pills;
    std::string error;
    ASSERT_TRUE(ParsePillFile(AsBytes(TwoPillFile()), &pills, &error)) << error;
    ASSERT_EQ(pills.size(), 2u);
    EXPECT_EQ(pills[0].id, 7u);
    EXPECT_EQ(pills[0].name, "Aspirin");
    EXPECT_EQ(pills[0].description, "After breakfast");
    EXPECT_EQ(pills[0].count, 2);
    EXPECT_EQ(pills[0].timerIds[0], 3u);
    EXPECT_EQ(pills[0].timerIds[1], 9u);
    EXPECT_EQ(pills[1].id, 12u);
    EXPECT_EQ(pills[1].name, "");
    EXPECT_EQ(pills[1].description, "");
    EXPECT_EQ(pills[1].count, 0);

    ASSERT_TRUE(ParsePillFile(AsBytes(LeBytes().U32(0)), &pills, &error)) << error;
    EXPECT_TRUE(pills.empty());
}

TEST(PillFile, WrittenFileMatchesLayoutWithZeroPointers)
{
    std::vector<PillEntry> pills(3);
    pills[0] = {7, "Aspirin", "After breakfast", 2, {3, 9, 0, 0, 0}};
    pills[1] = {0, "free slot", "never written", 0, {}};
    pills[2] = {12, std::nullopt, std::nullopt, 5, {1, 2, 3, 4, 5}};

    LeBytes expected;
    expected.U32(2);
    Record(expected, 7, 2, {3, 9, 0, 0, 0}, 7, 15);
    Record(expected, 12, 5, {1, 2, 3, 4, 5}, 0, 0);
    expected.Text("Aspirin").Text("After breakfast").Text("").Text("");
    EXPECT_EQ(SerializePillFile(pills), expected.Str());
    EXPECT_EQ(SerializePillFile({}), LeBytes().U32(0).Str());
}

// Every file that claims more than it holds is refused (every cut of a valid one is refused in
// list_file_cases.h).
TEST(PillFile, TruncatedAndOversizedFilesAreRefused)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    LeBytes oneRecord;
    oneRecord.U32(1);
    Record(oneRecord, 1, 0, {}, 0, 0);
    auto withLengths = [](uint32_t nameLength, uint32_t descriptionLength) {
        LeBytes b;
        b.U32(1);
        Record(b, 1, 0, {}, nameLength, descriptionLength);
        return b.Text("ab").Text("cd").Str();
    };
    LeBytes sixTimers;
    sixTimers.U32(1);
    Record(sixTimers, 1, 6, {1, 2, 3, 4, 5}, 0, 0).Text("").Text("");
    const Case cases[] = {
        {"four billion pills", LeBytes().U32(0xFFFFFFFF)},
        {"four billion pills and one record", LeBytes().U32(0xFFFFFFFF).Raw(oneRecord.Str().substr(4)).Text("").Text("")},
        {"two pills, one record", LeBytes().U32(2).Raw(oneRecord.Str().substr(4)).Text("").Text("")},
        {"name longer than the file", withLengths(0xFFFFFFFF, 2)},
        {"description longer than the file", withLengths(2, 0xFFFFFFF0)},
        {"name one too long", withLengths(3, 2)},
        {"six timers", sixTimers},
        {"bytes after the texts", TwoPillFile() + "x"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Parses(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// A text whose terminator is missing or that holds a zero ends at its first zero, within its
// length: never past it.
TEST(PillFile, TextsEndWithinTheirLength)
{
    LeBytes b;
    b.U32(1);
    Record(b, 4, 0, {}, 5, 3);
    b.Raw(std::string_view("ab\0cdX", 6)).Raw("xyzY");
    std::vector<PillEntry> pills;
    ASSERT_TRUE(ParsePillFile(AsBytes(b), &pills, nullptr));
    EXPECT_EQ(pills[0].name, "ab");
    EXPECT_EQ(pills[0].description, "xyz");
}
