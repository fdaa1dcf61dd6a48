// Saving: every listed encoder writes a file a real reader opens, upright and of the frame's
// size; a failed save leaves the earlier file whole and no stray file behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <cerrno>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/durable_file.h"
#include "platform/imaging/frame_image.h"
#include "platform/imaging/save_image.h"
#include "tests/imaging/frame_test_support.h"
#include "tests/support/test_env.h"

namespace {

using zoraz::imaging::ImageEncoder;
using imaging_test::MakeFrame;
using imaging_test::Near;

struct SaveCase {
    // Looked up with FindEncoderByExtension, so it may be any alias the encoder accepts, such as
    // "jpg" or "tif".
    const char* extension;  // finds the encoder
    int bits;
    // A negative quality is left out of the test name below.
    int quality;
};
void PrintTo(const SaveCase& c, std::ostream* os)
{
    *os << c.extension << " from " << c.bits << "-bit, quality " << c.quality;
}

class SaveImageTest : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveImageTest, WritesAFileARealReaderOpensUpright)
{
    const ImageEncoder* encoder = zoraz::imaging::FindEncoderByExtension(GetParam().extension);
    // Formats without a Qt writer on this machine are skipped, not failed.
    if (encoder == nullptr)
        GTEST_SKIP() << "Qt cannot write " << GetParam().extension << " here";
    zoraz::test::TestEnvironment env;
    // Two spare bytes a row check that SaveImage respects the stride rather than assuming packed
    // rows.
    auto f = MakeFrame(64, 48, GetParam().bits, 2);
    QImage image = zoraz::imaging::WrapFrame(f.bytes.data(), f.width, f.height, f.stride, f.bits);
    std::string path = env.Root() + "/picture." + GetParam().extension;
    std::string error;
    ASSERT_TRUE(zoraz::imaging::SaveImage(image, path, *encoder, GetParam().quality, &error)) << error;

    QImageReader reader(QString::fromStdString(path));
    // The format is decided from the file's content, so a file with the right extension but
    // another encoding would fail the next check.
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format().toStdString(), encoder->format);
    QImage back = reader.read();
    ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(back.size(), QSize(64, 48));
    // JPEG is lossy, so its colours may be off by up to 40 per channel; the other formats must
    // match exactly.
    int tolerance = encoder->format == "jpeg" ? 40 : 0;
    EXPECT_TRUE(Near(back.pixel(10, 2), imaging_test::TopColour(f.bits), tolerance)) << std::hex << back.pixel(10, 2);
    // Rows 2 and 45 fall in the top and bottom halves of the 48-row frame, so a file saved upside
    // down fails here.
    EXPECT_TRUE(Near(back.pixel(10, 45), imaging_test::BottomColour(f.bits), tolerance)) << std::hex << back.pixel(10, 45);
    // Only the picture is left in the folder.
    EXPECT_EQ(QDir(QString::fromStdString(env.Root())).entryList(QDir::Files).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Encoders, SaveImageTest,
                         ::testing::Values(SaveCase{"bmp", 32, -1}, SaveCase{"bmp", 24, -1}, SaveCase{"bmp", 8, -1},
                                           SaveCase{"png", 32, -1}, SaveCase{"png", 24, zoraz::imaging::kFastPngQuality},
                                           SaveCase{"png", 8, -1}, SaveCase{"jpg", 32, 90}, SaveCase{"jpg", 24, -1},
                                           SaveCase{"jpg", 8, -1}, SaveCase{"tif", 32, -1}),
                         [](const ::testing::TestParamInfo<SaveCase>& info) {
                             const SaveCase& c = info.param;
                             // Yields names such as "bmpFrom32Bit" or "jpgFrom32BitQuality90".
                             return std::string(c.extension) + "From" + std::to_string(c.bits) + "Bit" +
                                    (c.quality < 0 ? "" : "Quality" + std::to_string(c.quality));
                         });

TEST(SaveImage, TheFastPngLevelTradesSizeForSpeed)
{
    zoraz::test::TestEnvironment env;
    const ImageEncoder* png = zoraz::imaging::FindEncoderByExtension("png");
    ASSERT_NE(png, nullptr);
    QImage image(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 7 * 30, y % 5 * 50, (x * y) % 255));
    std::string fast = env.Root() + "/fast.png", best = env.Root() + "/best.png";
    ASSERT_TRUE(zoraz::imaging::SaveImage(image, fast, *png, zoraz::imaging::kFastPngQuality, nullptr));
    ASSERT_TRUE(zoraz::imaging::SaveImage(image, best, *png, 0, nullptr));
    // The fast level must give the larger file of the two.
    EXPECT_GT(QFile(QString::fromStdString(fast)).size(), QFile(QString::fromStdString(best)).size());
    // The fast level must still be lossless: reading the file back gives the same pixels.
    EXPECT_EQ(QImage(QString::fromStdString(fast)).convertToFormat(QImage::Format_RGB32), image);
}

TEST(SaveImage, AFailedSaveLeavesTheEarlierFileWholeAndNoStrayFile)
{
    zoraz::test::TestEnvironment env;
    // Uses the first encoder, which the encoder list test requires to be BMP.
    const ImageEncoder& bmp = zoraz::imaging::ImageEncoders().front();
    auto f = MakeFrame(16, 16, 32, 0);
    QImage image = zoraz::imaging::WrapFrame(f.bytes.data(), f.width, f.height, f.stride, f.bits);
    std::string path = env.Root() + "/pic.bmp";
    ASSERT_TRUE(zoraz::imaging::SaveImage(image, path, bmp, -1, nullptr));
    QByteArray before;
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        before = file.readAll();
    }
    // The new content differs, so a save that wrongly succeeded would show up in the byte
    // comparison.
    image.fill(Qt::green);
    for (DurableStep failing : {DurableStep::WriteData, DurableStep::Rename}) {
        // The hook lives for one iteration and makes the chosen step fail with ENOSPC; the later
        // saves run without it.
        ScopedDurableStepHook full([failing](DurableStep step) { return step == failing ? ENOSPC : 0; });
        std::string error;
        EXPECT_FALSE(zoraz::imaging::SaveImage(image, path, bmp, -1, &error));
        // The error text must name the file being saved.
        EXPECT_NE(error.find("pic.bmp"), std::string::npos) << error;
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        // Exactly one file in the folder means the failed save left no temporary file behind.
        EXPECT_EQ(QDir(QString::fromStdString(env.Root())).entryList(QDir::Files).size(), 1);
    }

    // A folder that is missing or cannot be written: an error, nothing written.
    std::string error;
    EXPECT_FALSE(zoraz::imaging::SaveImage(image, env.Root() + "/gone/pic.bmp", bmp, -1, &error));
    EXPECT_NE(error.find("gone"), std::string::npos) << error;
    std::string locked = env.Root() + "/locked";
    // Mode 0500 allows reading and listing but not creating files.
    ASSERT_EQ(mkdir(locked.c_str(), 0500), 0);
    // Root ignores permission bits, so the write-refusal check runs only for other users.
    if (geteuid() != 0) {
        EXPECT_FALSE(zoraz::imaging::SaveImage(image, locked + "/pic.bmp", bmp, -1, &error));
        EXPECT_TRUE(QDir(QString::fromStdString(locked)).isEmpty());
    }
    // A null image is refused before any file is created.
    EXPECT_FALSE(zoraz::imaging::SaveImage(QImage(), env.Root() + "/none.bmp", bmp, -1, &error));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(env.Root() + "/none.bmp")));
}

}  // namespace
