// The cases every reminder's data file reader must pass, as typed test patterns over a Kind:
//   using Entry = ...;
//   static bool Parse(const std::string& bytes, std::vector<Entry>* list, std::string* error);
//   static std::string SampleFile();              // a valid file of a few entries, by hand
//   static int Fuzz(const uint8_t* data, size_t size);  // the fuzz body (aborts on a broken rule)
//   static constexpr const char* kCorpusDir;      // the fuzz target's seed corpus
//   static constexpr unsigned kRandomSeed;
//   static constexpr size_t kRandomSizeLimit;     // random files are shorter than this
//   static constexpr uint8_t kMutations[5];       // byte values written over the sample's bytes
//
// Included by the one file of a test program that instantiates them:
//   INSTANTIATE_TYPED_TEST_SUITE_P(PillFile, ListFileCases, PillFileKind);
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/reminders_support/file_utils.h"

namespace remindertest {

template <class Kind>
class ListFileCases : public ::testing::Test {
protected:
    static bool Parses(const std::string& bytes)
    {
        std::vector<typename Kind::Entry> list;
        return Kind::Parse(bytes, &list, nullptr);
    }
    static int Fuzz(const std::string& bytes)
    {
        return Kind::Fuzz(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
};
TYPED_TEST_SUITE_P(ListFileCases);

// Every cut of a valid file is refused.
TYPED_TEST_P(ListFileCases, EveryCutOfAValidFileIsRefused)
{
    const std::string whole = TypeParam::SampleFile();
    ASSERT_TRUE(this->Parses(whole));
    for (size_t n = 0; n < whole.size(); ++n)
        EXPECT_FALSE(this->Parses(whole.substr(0, n))) << "cut at " << n;
}

// Random bytes and single-byte changes of a valid file, through the fuzz body: anything may be
// refused, nothing may crash, what is accepted writes back faithfully.
TYPED_TEST_P(ListFileCases, RandomAndMutatedFilesNeverHarm)
{
    std::mt19937 random(TypeParam::kRandomSeed);
    for (int i = 0; i < 3000; ++i) {
        std::string bytes(random() % TypeParam::kRandomSizeLimit, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        if (bytes.size() >= 4 && i % 2 == 0)
            bytes[1] = bytes[2] = bytes[3] = 0;  // plausible counts reach the records
        this->Fuzz(bytes);
    }
    const std::string whole = TypeParam::SampleFile();
    for (size_t at = 0; at < whole.size(); ++at)
        for (uint8_t value : TypeParam::kMutations) {
            std::string bytes = whole;
            bytes[at] = static_cast<char>(value);
            this->Fuzz(bytes);
        }
}

TYPED_TEST_P(ListFileCases, SeedCorpusReplays)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TypeParam::kCorpusDir)) {
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(this->Fuzz(ReadFile(entry.path().string())), 0);
        ++files;
    }
    EXPECT_GT(files, 0);
}

REGISTER_TYPED_TEST_SUITE_P(ListFileCases, EveryCutOfAValidFileIsRefused, RandomAndMutatedFilesNeverHarm,
                            SeedCorpusReplays);

}  // namespace remindertest
