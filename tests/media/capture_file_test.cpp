// The capture file: what counts as the recording, the copy that replaces the user's file whole
// or not at all, and preallocation.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/media/capture_file.h"
#include "tests/media/media_test_support.h"
#include "tests/support/test_env.h"

namespace zoraz::test {
namespace {

namespace fs = std::filesystem;

// Replaces any earlier file; binary mode keeps zeros and line ends as given.
void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads the whole file into a string; a missing file gives an empty one.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// RIFF sizes are little-endian: 0x12345678 is written as the bytes 78 56 34 12.
std::string Le32(uint32_t v)
{
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

// A RIFF chunk with `payload` bytes of `fill` after the form type.
std::string Riff(const char* form, size_t payload, char fill = 'x')
{
    // The size field counts the four-byte form type and the payload, so Riff("AVI ", 100) is 112
    // bytes: 8 of header and 104 counted.
    return "RIFF" + Le32(static_cast<uint32_t>(4 + payload)) + form + std::string(payload, fill);
}

// Each test gets a fresh environment; from is the capture file and to is the user's target.
class CaptureFile : public ::testing::Test {
protected:
    TestEnvironment env;
    std::string from = env.Root() + "/LNS-file";
    std::string to = env.Root() + "/movie.avi";
};

TEST_F(CaptureFile, RecordingIsTheChainOfRiffChunksAtTheStart)
{
    struct Case {
        const char* label;
        std::string content;
        HRESULT result;
        unsigned long long length;
    };
    const std::string avi = Riff("AVI ", 100);
    // A zero size field, a cut chunk or another form type is no recording. Zeros after the first
    // chunk end the recording, even when a later chunk follows them. AVIX chunks directly after it
    // belong to it: payloads of 40 and 20 add 52 and 32 bytes.
    const Case cases[] = {
        {"empty", "", VFW_E_INVALID_FILE_FORMAT, 0},
        {"not an avi", Riff("WAVE", 100), VFW_E_INVALID_FILE_FORMAT, 0},
        {"unfinished header", "RIFF" + Le32(0) + "AVI " + std::string(50, 'x'), VFW_E_INVALID_FILE_FORMAT, 0},
        {"truncated", Riff("AVI ", 100).substr(0, 60), VFW_E_INVALID_FILE_FORMAT, 0},
        {"one chunk", avi, S_OK, avi.size()},
        {"preallocated tail", avi + std::string(4096, '\0'), S_OK, avi.size()},
        {"stale tail marked", avi + std::string(12, '\0') + Riff("AVIX", 30), S_OK, avi.size()},
        {"large file", avi + Riff("AVIX", 40) + Riff("AVIX", 20), S_OK, avi.size() + 52 + 32},
    };
    for (const Case& c : cases) {
        Write(from, c.content);
        // Starting at 99 shows that even a failing call sets the length to 0.
        unsigned long long length = 99;
        EXPECT_EQ(zoraz::media::RecordingLength(from, &length), c.result) << c.label;
        EXPECT_EQ(length, c.length) << c.label;
    }
    unsigned long long length = 0;
    EXPECT_EQ(zoraz::media::RecordingLength(env.Root() + "/missing", &length), HRESULT_PATH_NOT_FOUND);
}

TEST_F(CaptureFile, CopyTakesTheRecordingOnlyAndReportsProgress)
{
    // 3 MB of recording followed by 1 MB of zeros that the copy must leave out.
    std::string avi = Riff("AVI ", 3 << 20, 'a');
    Write(from, avi + std::string(1 << 20, '\0'));
    std::vector<int> seen;
    // The callback returns true to keep copying, and its progress values must rise to 100.
    ASSERT_EQ(zoraz::media::CopyRecording(from, to, [&](int p) { seen.push_back(p); return true; }), S_OK);
    EXPECT_EQ(Read(to), avi);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // The source keeps its full size, zeros included.
    EXPECT_EQ(fs::file_size(from), avi.size() + (1 << 20));
}

TEST_F(CaptureFile, AFailedCopyLeavesTheUsersFileAsItWas)
{
    std::string avi = Riff("AVI ", 3 << 20, 'b');
    Write(from, avi);
    Write(to, "the previous recording");
    // The disk fills up after 1.5 MB.
    size_t room = 1'500'000;
    // Replaces write(): it writes at most the bytes still in room, then fails with ENOSPC once
    // room reaches zero.
    auto diskFull = [&](int fd, const void* data, size_t size) -> ssize_t {
        if (room == 0) {
            errno = ENOSPC;
            return -1;
        }
        size_t n = std::min(room, size);
        room -= n;
        return ::write(fd, data, n);
    };
    // With 1.5 MB of room, the 3 MB copy fails part way.
    EXPECT_EQ(zoraz::media::CopyRecording(from, to, {}, diskFull), HRESULT_DISK_FULL);
    EXPECT_EQ(Read(to), "the previous recording");
    EXPECT_EQ(Read(from), avi);
    // No half-written file is left beside it.
    int files = 0;
    // Only from and to may remain; a leftover temporary copy would make three.
    for (auto& entry : fs::directory_iterator(env.Root()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 2);

    // The callback returns false once progress reaches 50, which stops the copy; the target keeps
    // its old content.
    EXPECT_EQ(zoraz::media::CopyRecording(from, to, [](int p) { return p < 50; }), static_cast<HRESULT>(0x80004004));
    EXPECT_EQ(Read(to), "the previous recording");

    struct Bad {
        std::string target;
        HRESULT result;
    };
    const Bad bad[] = {
        {env.Root() + "/no/such/folder/x.avi", HRESULT_PATH_NOT_FOUND},
        {from + "/x.avi", HRESULT_PATH_NOT_FOUND},  // a file as folder
        {env.Root(), E_INVALIDARG},                 // a folder as file
        {"", E_INVALIDARG},
    };
    for (const Bad& b : bad)
        EXPECT_EQ(zoraz::media::CopyRecording(from, b.target, {}), b.result) << b.target;
}

TEST_F(CaptureFile, PreallocationReservesSpaceAndKeepsContent)
{
    Write(from, "keep");
    // Grows the file to 2 MB without changing its first bytes.
    ASSERT_EQ(zoraz::media::PreallocateFile(from, 2 << 20), S_OK);
    EXPECT_EQ(fs::file_size(from), 2u << 20);
    EXPECT_EQ(Read(from).substr(0, 4), "keep");
    std::string fresh = env.Root() + "/LNS-fresh";
    // A size of zero still creates the file.
    ASSERT_EQ(zoraz::media::PreallocateFile(fresh, 0), S_OK);
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_EQ(zoraz::media::PreallocateFile(env.Root() + "/no/folder", 1), HRESULT_PATH_NOT_FOUND);
    // More than the disk can hold.
    EXPECT_EQ(zoraz::media::PreallocateFile(from, 1ull << 60), HRESULT_DISK_FULL);
}

// rfind with position 0 returns 0 only when the name starts with the prefix.
TEST(MediaTempFile, IsNewEmptyAndCarriesThePrefix)
{
    std::string a = zoraz::media::CreateTempFile("LNS");
    std::string b = zoraz::media::CreateTempFile("LNS");
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(fs::path(a).filename().string().rfind("LNS", 0), 0u);
    EXPECT_EQ(fs::file_size(a), 0u);
    fs::remove(a);
    fs::remove(b);
}

}  // namespace
}  // namespace zoraz::test
