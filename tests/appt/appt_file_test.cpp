// The appointment data file: hand-written files in the documented layout load, written files
// match it byte for byte, and truncated, oversized and random files are refused without harm.
#include <gtest/gtest.h>

#include "SDK/appt/appt_file.h"
#include "tests/appt/fuzz/appt_file_fuzz.h"
#include "tests/reminders_support/le_bytes.h"
#include "tests/reminders_support/list_file_cases.h"

using remindertest::AsBytes;
using remindertest::LeBytes;
using zoraz::appt::AppointmentEntry;
using zoraz::appt::ParseAppointmentFile;
using zoraz::appt::SerializeAppointmentFile;

namespace {

// One 24-byte record; the pointer slot holds whatever a writer left there.
LeBytes& Record(LeBytes& b, uint32_t timeTimer, uint32_t id, uint32_t advance, uint32_t length,
                uint32_t advanceTimer, uint32_t pointerJunk = 0)
{
    return b.U32(timeTimer).U32(id).U32(advance).U32(pointerJunk).U32(length).U32(advanceTimer);
}

// Three appointments as an older program wrote them; the middle one has no description.
std::string ThreeAppointmentFile()
{
    LeBytes b;
    b.U32(3);
    Record(b, 3, 4, 7200, 7, 9, 0x0804C010);
    Record(b, 0, 5, 0, 0, 0, 0);
    Record(b, 3, 6, 60, 8, 11, 0x0804C060);
    b.Text("Dentist").Text("Bus 10am");
    return b;
}

bool Parses(const std::string& bytes, std::string* error = nullptr)
{
    std::vector<AppointmentEntry> list;
    return ParseAppointmentFile(AsBytes(bytes), &list, error);
}

}  // namespace

namespace appttest {

// The appointment file for the cases every reminder's data file shares.
struct AppointmentFileKind {
    using Entry = AppointmentEntry;
    static bool Parse(const std::string& bytes, std::vector<AppointmentEntry>* list, std::string* error)
    {
        return ParseAppointmentFile(AsBytes(bytes), list, error);
    }
    static std::string SampleFile() { return ThreeAppointmentFile(); }
    static int Fuzz(const uint8_t* data, size_t size) { return FuzzAppointmentFile(data, size); }
    static constexpr const char* kCorpusDir = APPT_CORPUS_DIR;
    static constexpr unsigned kRandomSeed = 20240608;
    static constexpr size_t kRandomSizeLimit = 160;
    static constexpr uint8_t kMutations[5] = {0x00, 0x01, 0x08, 0x7F, 0xFF};
};

}  // namespace appttest

namespace remindertest {
INSTANTIATE_TYPED_TEST_SUITE_P(AppointmentFile, ListFileCases, appttest::AppointmentFileKind);
}  // namespace remindertest

TEST(AppointmentFile, HandWrittenFileLoads)
{
    std::vector<AppointmentEntry> list;
    std::string error;
    ASSERT_TRUE(ParseAppointmentFile(AsBytes(ThreeAppointmentFile()), &list, &error)) << error;
    EXPECT_EQ(list, (std::vector<AppointmentEntry>{{3, 4, 7200, "Dentist", 9},
                                                   {0, 5, 0, std::nullopt, 0},
                                                   {3, 6, 60, "Bus 10am", 11}}));
    ASSERT_TRUE(ParseAppointmentFile(AsBytes(LeBytes().U32(0)), &list, &error)) << error;
    EXPECT_TRUE(list.empty());
}

TEST(AppointmentFile, WrittenFileMatchesLayoutWithZeroPointers)
{
    std::vector<AppointmentEntry> list = {
        {3, 4, 7200, "Dentist", 9},
        {1, 0, 0, "free slot", 0},
        {0, 5, 0, std::nullopt, 0},
        {2, 6, 0, "", 0},  // an empty description is saved as none
    };
    LeBytes expected;
    expected.U32(3);
    Record(expected, 3, 4, 7200, 7, 9);
    Record(expected, 0, 5, 0, 0, 0);
    Record(expected, 2, 6, 0, 0, 0);
    expected.Text("Dentist");
    EXPECT_EQ(SerializeAppointmentFile(list), expected.Str());
    EXPECT_EQ(SerializeAppointmentFile({}), LeBytes().U32(0).Str());
}

// Every file that claims more than it holds is refused (every cut of a valid one is refused in
// list_file_cases.h).
TEST(AppointmentFile, TruncatedAndOversizedFilesAreRefused)
{
    auto withLength = [](uint32_t length) {
        LeBytes b;
        b.U32(1);
        Record(b, 1, 1, 0, length, 0);
        return b.Text("abc").Str();
    };
    LeBytes record;
    Record(record, 1, 1, 0, 0, 0);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"four billion appointments", LeBytes().U32(0xFFFFFFFF)},
        {"four billion appointments and one record", LeBytes().U32(0xFFFFFFFF).Raw(record.Str())},
        {"two appointments, one record", LeBytes().U32(2).Raw(record.Str())},
        {"description longer than the file", withLength(0xFFFFFFFF)},
        {"description one too long", withLength(4)},
        {"bytes after the descriptions", ThreeAppointmentFile() + "x"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Parses(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}
