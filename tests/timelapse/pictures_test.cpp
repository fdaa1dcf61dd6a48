// Pictures end to end: the virtual camera through the video module, the module's tap, the
// interval on the test clock, files read back with Qt's image reader.
#include <gtest/gtest.h>

#include <QImageReader>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/durable_file.h"
#include "platform/imaging/encoders.h"
#include "tests/timelapse/timelapse_fixture.h"

namespace timelapsetest {
namespace {

using Strings = std::vector<std::string>;

// A decoded picture together with the format Qt recognised in the file.
struct Read {
    QImage image;
    std::string format;
};
Read ReadPicture(const std::string& path)
{
    QImageReader reader(QString::fromStdString(path));
    // The format is taken from the content rather than the suffix, so the format checks test what
    // was actually encoded.
    reader.setDecideFormatFromContent(true);
    Read r;
    r.format = reader.format().toStdString();
    r.image = reader.read();
    return r;
}

// Compares red, green and blue each within the tolerance; alpha is ignored.
bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Upright and of the camera's size: red on top, white below.
void ExpectPaintedFrame(const Read& r, int tolerance)
{
    // Pixel (10,2) lies near the top and (10,237) near the bottom, so a picture stored upside down
    // would swap red and white and fail.
    ASSERT_FALSE(r.image.isNull());
    EXPECT_EQ(r.image.size(), QSize(320, 240));
    EXPECT_TRUE(Near(r.image.pixel(10, 2), qRgb(255, 0, 0), tolerance)) << std::hex << r.image.pixel(10, 2);
    EXPECT_TRUE(Near(r.image.pixel(10, 237), qRgb(255, 255, 255), tolerance)) << std::hex << r.image.pixel(10, 237);
}

class PicturesTest : public TimeLapseTest {
protected:
    // PaintFrames needs the module's tap already in the graph and the graph stopped, so it comes
    // after LoadTimeLapse and before any preview; the interval is 2 seconds.
    void Ready(const std::string& folder, const char* fileTemplate = "img$1.bmp")
    {
        ASSERT_EQ(LoadTimeLapse(), S_OK);
        PaintFrames();
        GiveOwner();
        ASSERT_EQ(timeLapse_->SetFolder(folder.c_str()), S_OK);
        ASSERT_EQ(timeLapse_->SetTemplate(fileTemplate), S_OK);
        ASSERT_EQ(timeLapse_->SetInterval(2), S_OK);
    }
};

TEST_F(PicturesTest, NumberedPicturesAppearAtEachTickUprightAndOfTheCamerasSize)
{
    std::string folder = Folder("pics");
    Ready(folder);
    Preview();
    ASSERT_EQ(timeLapse_->Start(), S_OK);
    Advance(1);
    // Worked case: Start at t. At t+1 there is no file, the tick at t+2 writes img0, and ticks at
    // t+4 and t+6 add img1 and img2.
    EXPECT_EQ(Files(folder), Strings{});
    Advance(1);
    EXPECT_EQ(Files(folder), Strings{"img0.bmp"});
    Advance(4);
    EXPECT_EQ(Files(folder), (Strings{"img0.bmp", "img1.bmp", "img2.bmp"}));
    for (const std::string& name : Files(folder)) {
        Read r = ReadPicture(folder + "/" + name);
        EXPECT_EQ(r.format, "bmp") << name;
        ExpectPaintedFrame(r, 0);
    }
    ASSERT_EQ(timeLapse_->Stop(), S_OK);
    Advance(10);
    // After Stop, ten more seconds add no picture.
    EXPECT_EQ(Files(folder).size(), 3u);
}

TEST_F(PicturesTest, CompressionNamesAndEncodesThePictureAsTheChosenEncoder)
{
    std::string folder = Folder("pics");
    Ready(folder, "shot$1.$2");
    const zoraz::imaging::ImageEncoder* jpeg = zoraz::imaging::FindEncoderByExtension("jpg");
    const zoraz::imaging::ImageEncoder* png = zoraz::imaging::FindEncoderByExtension("png");
    ASSERT_NE(jpeg, nullptr);
    ASSERT_NE(png, nullptr);
    Preview();
    ASSERT_EQ(timeLapse_->Start(), S_OK);
    Advance(2);
    // The flag alone leaves the pattern as it was, and clear means BMP in and out.
    ASSERT_EQ(timeLapse_->SetUseCompressor(TRUE), S_OK);
    Advance(2);
    ASSERT_EQ(timeLapse_->SetEncoder(&jpeg->clsid), S_OK);
    Advance(2);
    ASSERT_EQ(timeLapse_->SetEncoder(&png->clsid), S_OK);
    Advance(2);
    // Worked case: ticks at t+2, t+4, t+6 and t+8 give shot0 to shot3. $1 takes the running number
    // and $2 the extension, which comes out as bmp, JPG and PNG in turn.
    EXPECT_EQ(Files(folder), (Strings{"shot0.bmp", "shot1.bmp", "shot2.JPG", "shot3.PNG"}));
    EXPECT_EQ(ReadPicture(folder + "/shot0.bmp").format, "bmp");
    // The flag was set for the second picture, the encoder still the first (BMP).
    EXPECT_EQ(ReadPicture(folder + "/shot1.bmp").format, "bmp");
    Read jpg = ReadPicture(folder + "/shot2.JPG");
    EXPECT_EQ(jpg.format, "jpeg");
    // JPEG is lossy, so the colours are allowed to be off by 40 per channel.
    ExpectPaintedFrame(jpg, 40);
    Read pngRead = ReadPicture(folder + "/shot3.PNG");
    EXPECT_EQ(pngRead.format, "png");
    ExpectPaintedFrame(pngRead, 0);
}

TEST_F(PicturesTest, TheTimeStampDarkensItsCornerOfThePictureOnly)
{
    std::string folder = Folder("pics");
    Ready(folder, "stamp$1.bmp");
    Preview();
    ASSERT_EQ(timeLapse_->Start(), S_OK);
    Advance(2);
    ASSERT_EQ(timeLapse_->SetTimeStamp(TRUE), S_OK);
    Advance(2);
    QImage plain = ReadPicture(folder + "/stamp0.bmp").image;
    QImage stamped = ReadPicture(folder + "/stamp1.bmp").image;
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(stamped.isNull());
    // Each pixel that differs between the plain and the stamped picture is counted, and its 1x1
    // rectangle is joined into where, giving their bounding box.
    int inked = 0;
    QRect where;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            if (plain.pixel(x, y) != stamped.pixel(x, y)) {
                ++inked;
                where |= QRect(x, y, 1, 1);
            }
    EXPECT_GT(inked, 50);
    // Starting two thirds across and 15 pixels above the bottom edge, 12 pixels high.
    EXPECT_GE(where.left(), 2 * 320 / 3);
    EXPECT_LE(where.left(), 2 * 320 / 3 + 3);
    EXPECT_GE(where.top(), 240 - 15);
    EXPECT_LE(where.bottom(), 239);
}

TEST_F(PicturesTest, NoFrameYetWritesNothingAndTheNextTickTriesAgainWithTheSameNumber)
{
    std::string folder = Folder("pics");
    Ready(folder);
    ASSERT_EQ(timeLapse_->Start(), S_OK);
    // Three ticks with no frame write nothing, and the first picture once frames flow is still
    // numbered 0.
    Advance(6);
    EXPECT_EQ(Files(folder), Strings{});
    Preview();
    Advance(2);
    EXPECT_EQ(Files(folder), Strings{"img0.bmp"});
}

TEST_F(PicturesTest, AFolderWithPercentSignsWorks)
{
    // The percent signs and letters must come through as plain characters in both the folder and
    // the file names.
    std::string folder = Folder("50%d%s%n%");
    Ready(folder, "50%_$1");
    Preview();
    ASSERT_EQ(timeLapse_->Start(), S_OK);
    Advance(4);
    EXPECT_EQ(Files(folder), (Strings{"50%_0", "50%_1"}));
    ExpectPaintedFrame(ReadPicture(folder + "/50%_1"), 0);
}

TEST_F(PicturesTest, APictureThatCannotBeWrittenIsLostAndTheSeriesGoesOn)
{
    std::string folder = Folder("pics");
    Ready(folder);
    Preview();
    ASSERT_EQ(timeLapse_->Start(), S_OK);
    {
        // A full disk: nothing is left behind, not even a partial file.
        ScopedDurableStepHook full([](DurableStep step) { return step == DurableStep::WriteData ? ENOSPC : 0; });
        // The hook fails the data write with ENOSPC for the one tick inside this scope.
        Advance(2);
    }
    EXPECT_EQ(Files(folder), Strings{});
    Advance(2);
    // The lost picture used up number 0, so the next one is img1.
    EXPECT_EQ(Files(folder), Strings{"img1.bmp"});

    // Root is not stopped by permission bits, so the read-only folder case runs only for other
    // users. The root branch writes and then deletes img2, so both branches leave number 3 next.
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
        Advance(2);
        ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
        EXPECT_EQ(Files(folder), Strings{"img1.bmp"});
    } else {
        Advance(2);  // keeps the numbering of the next step
        std::remove((folder + "/img2.bmp").c_str());
    }
    // A folder that went away.
    ASSERT_EQ(timeLapse_->SetFolder((folder + "/gone").c_str()), S_OK);
    // Picture 3 goes to a folder that does not exist and is lost; picture 4 lands back in the real
    // folder.
    Advance(2);
    ASSERT_EQ(timeLapse_->SetFolder(folder.c_str()), S_OK);
    Advance(2);
    EXPECT_EQ(Files(folder), (Strings{"img1.bmp", "img4.bmp"}));
    ExpectPaintedFrame(ReadPicture(folder + "/img4.bmp"), 0);
}

TEST_F(PicturesTest, APictureIsTakenFromTheLatestFrameNotTheFirst)
{
    std::string folder = Folder("pics");
    // No painter here: the pictures show the camera's own moving image.
    ASSERT_EQ(LoadTimeLapse(), S_OK);
    GiveOwner();
    ASSERT_EQ(timeLapse_->SetFolder(folder.c_str()), S_OK);
    ASSERT_EQ(timeLapse_->SetInterval(1), S_OK);
    ASSERT_EQ(timeLapse_->Start(), S_OK);
    // The moving ball: two pictures a second apart differ.
    ASSERT_EQ(video_->StartPreview(), S_OK);
    // Pumping between ticks lets real frames arrive, so two differing pictures show that each tick
    // takes a newer frame.
    zoraz::test::Pump(600);
    Advance(1);
    zoraz::test::Pump(600);
    Advance(1);
    ASSERT_EQ(Files(folder), (Strings{"img0.bmp", "img1.bmp"}));
    QImage first = ReadPicture(folder + "/img0.bmp").image, second = ReadPicture(folder + "/img1.bmp").image;
    ASSERT_EQ(first.size(), QSize(320, 240));
    EXPECT_NE(first, second);
}

}  // namespace
}  // namespace timelapsetest
