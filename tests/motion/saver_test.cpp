// Saving pictures: the encoder choice, the names, the free-space rule through its seam, and the
// writer thread's pictures read back by a real reader.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>

#include "SDK/motion/picture_rules.h"
#include "SDK/motion/picture_saver.h"
#include "platform/files/free_space.h"
#include "tests/motion/motion_fixture.h"
#include "tests/support/test_env.h"

namespace motiontest {
namespace {

using zoraz::motion::FrameGeometry;
using zoraz::motion::PictureSaver;

// Only the MIME type and the extension list vary. The GUID is zero, and the remaining text fields
// repeat the MIME type or are empty.
zoraz::imaging::ImageEncoder Encoder(const char* mime, const char* extensions)
{
    return {GUID{}, mime, mime, extensions, ""};
}

struct EncoderCase {
    const char* name;
    std::vector<zoraz::imaging::ImageEncoder> list;
    int chosen;  // index, -1 none
    const char* extension;
};
// gtest uses this to print a case by its name in failure messages.
void PrintTo(const EncoderCase& c, std::ostream* os) { *os << c.name; }

class EncoderChoice : public ::testing::TestWithParam<EncoderCase> {};

TEST_P(EncoderChoice, PngElseBmpElseTheFirst)
{
    const EncoderCase& c = GetParam();
    zoraz::motion::ChosenEncoder chosen = zoraz::motion::ChooseEncoder(c.list);
    if (c.chosen < 0) {
        EXPECT_EQ(chosen.encoder, nullptr);
        return;
    }
    // Compared by address, so the choice must point into the list that was passed in.
    EXPECT_EQ(chosen.encoder, &c.list[static_cast<size_t>(c.chosen)]);
    EXPECT_EQ(chosen.extension, c.extension);
}

// PNG wins wherever it stands (index 2 in the first list), BMP comes next, and otherwise the first
// entry is taken. The extension comes from the first pattern without "*.", keeping its case
// ("JPG"), while PNG and BMP give lowercase. "*.ABCDEFGHIJ" is cut to its first seven letters.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncoderChoice,
    ::testing::Values(
        EncoderCase{"AllFive",
                    {Encoder("image/bmp", "*.BMP;*.DIB;*.RLE"), Encoder("image/jpeg", "*.JPG;*.JPEG"),
                     Encoder("image/png", "*.PNG")},
                    2, "png"},
        EncoderCase{"NoPng", {Encoder("image/jpeg", "*.JPG;*.JPEG"), Encoder("image/bmp", "*.BMP;*.DIB")}, 1, "bmp"},
        EncoderCase{"NeitherPngNorBmp", {Encoder("image/jpeg", "*.JPG;*.JPE;*.JPEG"), Encoder("image/gif", "*.GIF")},
                    0, "JPG"},
        EncoderCase{"LongExtensionCutToSeven", {Encoder("image/x-long", "*.ABCDEFGHIJ;*.X")}, 0, "ABCDEFG"},
        EncoderCase{"Empty", {}, -1, ""}),
    [](const ::testing::TestParamInfo<EncoderCase>& info) { return std::string(info.param.name); });

TEST(PictureNames, DayFolderAndFileFromTheLocalTime)
{
    // Fields follow SYSTEMTIME order: year, month, day of week, day, hour, minute, second,
    // milliseconds. The day of week (1 here, 4 below) is not used. The folder takes year, month
    // and day; the file takes hour, minute, second and milliseconds, padded to two or three
    // digits.
    const SYSTEMTIME at{2003, 3, 1, 3, 9, 5, 7, 42};
    EXPECT_EQ(zoraz::motion::DayFolderName(at), "2003-03-03");
    EXPECT_EQ(zoraz::motion::PictureFileName(at, "png"), "09-05-07-042.png");
    const SYSTEMTIME late{2026, 12, 4, 31, 23, 59, 59, 999};
    EXPECT_EQ(zoraz::motion::DayFolderName(late), "2026-12-31");
    EXPECT_EQ(zoraz::motion::PictureFileName(late, "bmp"), "23-59-59-999.bmp");
}

struct SpaceCase {
    const char* name;
    int32_t limitMb;
    std::optional<uint64_t> freeBytes;  // nothing: the question fails
    bool saved;
};
void PrintTo(const SpaceCase& c, std::ostream* os) { *os << c.name; }

class FreeSpaceRule : public ::testing::TestWithParam<SpaceCase> {
protected:
    // Resets the global probe seam after each case, so the stub cannot answer later tests.
    void TearDown() override { zoraz::files::SetFreeSpaceProbeForTest(nullptr); }
    zoraz::test::TestEnvironment env_;
};

// Through the seam and the real writer: a picture appears or it does not.
TEST_P(FreeSpaceRule, SavesOnlyAboveTheLimit)
{
    const SpaceCase& c = GetParam();
    std::optional<uint64_t> answer = c.freeBytes;
    // The answer is captured by value, so the stub gives the same answer for any folder it is
    // asked about.
    zoraz::files::SetFreeSpaceProbeForTest([answer](const std::string&) { return answer; });
    PictureSaver saver;
    ASSERT_TRUE(saver.ChooseEncoder());
    const FrameGeometry g{8, 6, 32};
    ASSERT_TRUE(saver.Start(g));
    saver.SetFolder(env_.Root());
    saver.SetSpaceLimit(c.limitMb);
    std::vector<uint8_t> frame(g.FrameSize(), 0x80);
    // Save reports at once whether the frame was accepted. Drain then waits for the writer before
    // the folder is counted.
    EXPECT_EQ(saver.Save(frame.data(), frame.size()), c.saved);
    saver.Drain();
    EXPECT_EQ(PngFiles(env_.Root()).size(), c.saved ? 1u : 0u);
    // Checks the rule on its own. A failed question is passed as zero free bytes, which must be
    // refused.
    EXPECT_EQ(zoraz::motion::EnoughSpace(c.freeBytes.value_or(0), c.limitMb), c.saved && c.freeBytes.has_value());
}

// One mebibyte, 2^20 bytes, is the unit of the limit.
constexpr uint64_t kMb = 1'048'576;
// With a 10 MB limit, exactly 10 MB free is refused and one byte more is accepted, so free space
// must exceed limit times kMb. The 4 GiB cases use byte counts above 32 bits. A negative limit
// with one free byte still saves, while zero free bytes with limit 0 does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, FreeSpaceRule,
    ::testing::Values(SpaceCase{"ExactlyTheLimit", 10, 10 * kMb, false},
                      SpaceCase{"OneByteMore", 10, 10 * kMb + 1, true},
                      SpaceCase{"Over4GB_Limit4095", 4095, (uint64_t{4} << 30) + 1, true},
                      SpaceCase{"Over4GB_Limit0", 0, (uint64_t{4} << 30) + 1, true},
                      SpaceCase{"Far over 4GB_Limit4095", 4095, uint64_t{1} << 40, true},
                      SpaceCase{"NothingFree_Limit0", 0, 0, false},
                      SpaceCase{"QuestionFails", 0, std::nullopt, false},
                      SpaceCase{"NegativeLimit", -1, 1, true}),
    [](const ::testing::TestParamInfo<SpaceCase>& info) {
        // gtest parameter names allow only letters, digits and underscores, so spaces, as in "Far
        // over 4GB_Limit4095", become underscores.
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST(PictureSaver, PicturesAreUprightAtEveryDepth)
{
    zoraz::test::TestEnvironment env;
    for (uint32_t bits : {32u, 24u, 8u}) {
        const FrameGeometry g{16, 12, bits};
        const uint32_t p = bits / 8;
        // Top three rows bright, the rest dark; for colour, bright means red (B, G, R order).
        std::vector<uint8_t> frame(g.FrameSize(), 0);
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < g.width; ++x)
                frame[(y * g.width + x) * p + (p >= 3 ? 2 : 0)] = 255;
        // Each depth gets its own folder, so each round finds exactly one picture, its own.
        const std::string folder = env.Root() + "/" + std::to_string(bits);
        std::filesystem::create_directories(folder);
        PictureSaver saver;
        ASSERT_TRUE(saver.ChooseEncoder());
        ASSERT_TRUE(saver.Start(g));
        saver.SetFolder(folder);
        saver.SetSpaceLimit(0);
        ASSERT_TRUE(saver.Save(frame.data(), frame.size()));
        saver.Drain();
        std::vector<std::string> files = PngFiles(folder);
        ASSERT_EQ(files.size(), 1u) << bits;
        EXPECT_EQ(saver.Extension(), "png");
        QImage picture(QString::fromStdString(files[0]));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(16, 12));
        // Bright at row 0 and dark at row 11 shows that the first bytes of the frame become the
        // top of the picture.
        EXPECT_GT(qRed(picture.pixel(5, 0)), 200) << bits << " bits: the top row is on top";
        EXPECT_LT(qRed(picture.pixel(5, 11)), 50) << bits << " bits";
        // Blue is checked only for colour depths, where it tells a red pixel from a white one.
        if (bits != 8) {
            EXPECT_LT(qBlue(picture.pixel(5, 0)), 50) << bits << " bits: bytes are blue, green, red";
        }
    }
}

TEST(PictureSaver, AFullQueueDropsFramesWithoutWaiting)
{
    zoraz::test::TestEnvironment env;
    // The frames are large, so twenty Saves in a row outrun the writer thread and fill its queue.
    const FrameGeometry g{1920, 1080, 32};
    PictureSaver saver;
    ASSERT_TRUE(saver.ChooseEncoder());
    ASSERT_TRUE(saver.Start(g));
    saver.SetFolder(env.Root());
    saver.SetSpaceLimit(0);
    std::vector<uint8_t> frame(g.FrameSize(), 0x40);
    int queued = 0;
    // Saves run back to back with nothing in between; each false return is a frame dropped.
    for (int i = 0; i < 20; ++i)
        queued += saver.Save(frame.data(), frame.size()) ? 1 : 0;
    EXPECT_GT(saver.Dropped(), 0u) << "twenty 1080p frames at once do not all fit";
    EXPECT_GE(queued, static_cast<int>(PictureSaver::kQueueFrames));
    saver.Drain();
    // Every queued frame ends as written or failed. The next line checks that every Save was
    // either queued or dropped, and never both.
    EXPECT_EQ(saver.Written() + saver.Failed(), static_cast<uint32_t>(queued));
    EXPECT_EQ(static_cast<int>(saver.Dropped()) + queued, 20);
}

}  // namespace
}  // namespace motiontest
