// File naming as one table: the template, what "$2" stands for, the pattern built, and the
// names of the first two pictures; then the folder joined as it is, and the time stamp's text.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "SDK/TimeLapse/file_pattern.h"
#include "SDK/TimeLapse/time_stamp.h"
#include "platform/clock/test_clock.h"
#include "platform/imaging/encoders.h"

namespace {

using namespace zoraz::timelapse;

struct PatternCase {
    const char* fileTemplate;
    const char* extension;
    const char* pattern;
    const char* first;   // picture 0
    const char* second;  // picture 1
};
void PrintTo(const PatternCase& c, std::ostream* os) { *os << '"' << c.fileTemplate << "\" with $2 = " << c.extension; }

class FilePatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(FilePatternTest, BuildsThePatternAndNamesThePictures)
{
    const PatternCase& c = GetParam();
    std::string pattern = BuildFilePattern(c.fileTemplate, c.extension);
    EXPECT_EQ(pattern, c.pattern);
    EXPECT_EQ(FormatFileName(pattern, 0), c.first);
    EXPECT_EQ(FormatFileName(pattern, 1), c.second);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, FilePatternTest,
    ::testing::Values(PatternCase{"img$1.bmp", "bmp", "img%d.bmp", "img0.bmp", "img1.bmp"},
                      PatternCase{"shot$1.$2", "JPG", "shot%d.JPG", "shot0.JPG", "shot1.JPG"},
                      PatternCase{"a$$1b", "bmp", "a$$1b", "a$$1b", "a$$1b"},
                      PatternCase{"50%_$1", "bmp", "50%%_%d", "50%_0", "50%_1"},
                      PatternCase{"x$3", "bmp", "x$3", "x$3", "x$3"},
                      PatternCase{"$2$1$", "png", "png%d$", "png0$", "png1$"},
                      PatternCase{"%d%s%n$1", "bmp", "%%d%%s%%n%d", "%d%s%n0", "%d%s%n1"},
                      PatternCase{"$$$1", "bmp", "$$%d", "$$0", "$$1"},
                      PatternCase{"pic.$2", "", "pic.", "pic.", "pic."}),
    // The template with every sign a test name cannot hold written as '_'.
    [](const ::testing::TestParamInfo<PatternCase>& info) {
        std::string name = info.param.fileTemplate;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(FilePattern, TheExtensionIsTheChosenEncodersFirstOrBmp)
{
    const zoraz::imaging::ImageEncoder* jpeg = zoraz::imaging::FindEncoderByExtension("jpg");
    const zoraz::imaging::ImageEncoder* png = zoraz::imaging::FindEncoderByExtension("png");
    ASSERT_NE(jpeg, nullptr);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(PatternExtension(true, jpeg->clsid), "JPG");
    EXPECT_EQ(PatternExtension(true, png->clsid), "PNG");
    EXPECT_EQ(PatternExtension(false, jpeg->clsid), "bmp");
    EXPECT_EQ(PatternExtension(true, GUID{}), "");
}

TEST(FilePattern, TheFolderIsNeverReadAsAFormat)
{
    EXPECT_EQ(PicturePath("/data/50%d%s%n", "img%d.bmp", 7), "/data/50%d%s%n/img7.bmp");
    EXPECT_EQ(PicturePath("/data/", "img%d.bmp", 0), "/data/img0.bmp");
    EXPECT_EQ(PicturePath("/data", "50%%_%d", -2), "/data/50%_-2");
    // A stray "%" the pattern could not hold is left as it is.
    EXPECT_EQ(FormatFileName("a%", 1), "a%");
    EXPECT_EQ(FormatFileName("a%x", 1), "a%x");
}

TEST(TimeStamp, ReadsHourMinuteSecondMonthDayYearWithoutLeadingZeros)
{
    struct Case {
        SYSTEMTIME time;
        const char* text;
    };
    const Case cases[] = {
        {{2003, 3, 1, 3, 9, 5, 7, 42}, "9:5:7 3/3/2003"},
        {{2026, 12, 0, 31, 23, 59, 59, 999}, "23:59:59 12/31/2026"},
        {{2000, 1, 6, 1, 0, 0, 0, 0}, "0:0:0 1/1/2000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StampText(c.time), c.text);
    // The module stamps the local time, which the test clock stands in for.
    zoraz::clock::ScopedTestClock clock(SYSTEMTIME{2003, 3, 1, 3, 9, 5, 7, 42});
    EXPECT_EQ(StampText(zoraz::clock::NowSystemTime()), "9:5:7 3/3/2003");
}

}  // namespace
