// Durable atomic replacement: crashes after every step, failures at every step, real failures,
// and what the replaced file keeps (mode, symbolic link).
#include "platform/files/durable_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "test_folder.h"

using platform_test::NamesStartingWith;
using platform_test::ReadFile;
using platform_test::RunInChild;
using platform_test::TempFolder;
using platform_test::WriteFile;

namespace {

const std::string kOld = "old content, complete\n";
const std::string kNew(100000, 'n');  // large enough to need several writes

DurableStep StepAt(int i)
{
    return static_cast<DurableStep>(i);
}

class DurableFileTest : public ::testing::Test {
protected:
    std::vector<std::string> Temporaries() const
    {
        return NamesStartingWith(dir_.Path(), ".data.dat.tmp-");
    }

    TempFolder dir_;
    std::string target_ = dir_ / "data.dat";
};

// A process killed before step k leaves the old file (or none) until the rename, and the new
// file from the rename on; never anything else. The next write cleans up after it.
TEST_F(DurableFileTest, CrashBeforeEachStepLeavesOldOrNew)
{
    for (bool hadOld : {true, false}) {
        for (int k = 0; k < kDurableStepCount; ++k) {
            SCOPED_TRACE(std::string(DurableStepName(StepAt(k))) +
                         (hadOld ? ", old file" : ", no old file"));
            std::filesystem::remove(target_);
            if (hadOld)
                WriteFile(target_, kOld);

            int code = RunInChild([&] {
                ScopedDurableStepHook crash([k](DurableStep s) {
                    if (s == StepAt(k))
                        ::_exit(42);  // dies here: no cleanup, no destructors
                    return 0;
                });
                WriteFileAtomically(target_, kNew, nullptr);
                return 0;
            });
            ASSERT_EQ(code, 42);

            bool renamed = StepAt(k) > DurableStep::Rename;
            std::string now;
            int err = 0;
            bool exists = ReadWholeFile(target_, &now, nullptr, &err);
            if (renamed) {
                EXPECT_EQ(now, kNew);
            } else if (hadOld) {
                EXPECT_EQ(now, kOld);
            } else {
                EXPECT_FALSE(exists);
                EXPECT_EQ(err, ENOENT);
            }

            EXPECT_EQ(RemoveStaleTemporaries(target_),
                      StepAt(k) > DurableStep::CreateTemp && !renamed ? 1 : 0);
            std::string error;
            ASSERT_TRUE(WriteFileAtomically(target_, "after", &error)) << error;
            EXPECT_EQ(ReadFile(target_), "after");
            EXPECT_TRUE(Temporaries().empty());
        }
    }
}

// A step that fails reports the file and the cause, removes the temporary file and keeps the
// old file whole; only a failure after the rename leaves the new content (and says so).
TEST_F(DurableFileTest, FailureAtEachStepKeepsOldFileAndCleansUp)
{
    for (int k = 0; k < kDurableStepCount; ++k) {
        SCOPED_TRACE(DurableStepName(StepAt(k)));
        WriteFile(target_, kOld);
        std::string error;
        bool ok;
        {
            ScopedDurableStepHook fail([k](DurableStep s) { return s == StepAt(k) ? ENOSPC : 0; });
            ok = WriteFileAtomically(target_, kNew, &error);
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find(target_), std::string::npos) << error;
        EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
        EXPECT_EQ(ReadFile(target_), StepAt(k) == DurableStep::SyncFolder ? kNew : kOld);
        EXPECT_TRUE(Temporaries().empty());
    }
}

TEST_F(DurableFileTest, RealFailuresReportAndLeaveNothingBehind)
{
    WriteFile(dir_ / "plain", "x");
    std::filesystem::create_directory(dir_ / "folder");
    struct Case {
        std::string path;
        const char* cause;
    } cases[] = {
        {dir_ / "missing/data.dat", "No such file or directory"},
        {dir_ / "plain/data.dat", "Not a directory"},
        {dir_ / "folder", "Is a directory"},  // the rename over a folder fails
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(c.path, kNew, &error));
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.cause), std::string::npos) << error;
    }
    EXPECT_TRUE(NamesStartingWith(dir_.Path(), ".").empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "folder"));
}

TEST_F(DurableFileTest, ReplacementKeepsModeAndSymbolicLink)
{
    WriteFile(target_, kOld);
    ::chmod(target_.c_str(), 0640);
    std::string link = dir_ / "link.dat";
    std::filesystem::create_symlink("data.dat", link);

    std::string error;
    ASSERT_TRUE(WriteFileAtomically(link, kNew, &error)) << error;

    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(target_), kNew);
    struct stat st;
    ASSERT_EQ(::stat(target_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(DurableFileTest, ReadWholeFileReadsEverythingAndTellsMissingFromOtherErrors)
{
    std::string bytes = kNew + std::string("\0tail", 5);
    ASSERT_TRUE(WriteFileAtomically(target_, bytes, nullptr));
    std::string out, error;
    ASSERT_TRUE(ReadWholeFile(target_, &out, &error)) << error;
    EXPECT_EQ(out, bytes);

    int err = 0;
    EXPECT_FALSE(ReadWholeFile(dir_ / "absent", &out, &error, &err));
    EXPECT_EQ(err, ENOENT);
    EXPECT_NE(error.find("absent"), std::string::npos);
    EXPECT_FALSE(ReadWholeFile(dir_.Path(), &out, &error, &err));
    EXPECT_EQ(err, EISDIR);
}

}  // namespace
