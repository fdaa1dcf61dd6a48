// Wrapped frames share the frame's bytes, keep its orientation, and take text in place.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/imaging/frame_image.h"
#include "tests/imaging/frame_test_support.h"

namespace {

using imaging_test::MakeFrame;
using imaging_test::Near;

// Bits per pixel and the number of spare bytes after each row of the frame.
struct DepthCase {
    int bits;
    int padding;
};
void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.bits << "-bit, " << c.padding << " spare bytes a row"; }

class WrapFrameTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(WrapFrameTest, SharesTheBytesAndKeepsTheTopRowOnTop)
{
    // A width of 33 makes rows that are not 4-byte aligned; at 24 bits a row is 99 bytes, so with
    // padding 1 the stride is 100.
    auto f = MakeFrame(33, 10, GetParam().bits, GetParam().padding);
    QImage image = zoraz::imaging::WrapFrame(f.bytes.data(), f.width, f.height, f.stride, f.bits);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(33, 10));
    // The image wraps the frame's buffer without copying it, and the stride passes through
    // unchanged.
    EXPECT_EQ(image.constBits(), f.bytes.data());
    EXPECT_EQ(image.bytesPerLine(), f.stride);
    // Pixel (32, 0) must have the top colour, so the first row in memory is shown on top, with no
    // bottom-up flip.
    EXPECT_TRUE(Near(image.pixel(32, 0), imaging_test::TopColour(f.bits), 0)) << std::hex << image.pixel(32, 0);
    EXPECT_TRUE(Near(image.pixel(0, 9), imaging_test::BottomColour(f.bits), 0)) << std::hex << image.pixel(0, 9);

    // Text goes into the frame's own bytes, inside the picture only.
    auto untouched = f.bytes;
    ASSERT_TRUE(zoraz::imaging::DrawText(&image, "8:8:8", {"Times New Roman", 12, true, 0xFF00FF00}, QPoint(1, 0)));
    // Drawing must not detach the image into a private copy.
    EXPECT_EQ(image.constBits(), f.bytes.data());
    EXPECT_NE(f.bytes, untouched);
    // Every byte from width*bits/8 up to the stride must still hold the 0x5A filler; for 24-bit
    // with padding 1 that is byte 99 of each 100-byte row.
    for (int y = 0; y < f.height; ++y)
        for (int i = f.width * f.bits / 8; i < f.stride; ++i)
            ASSERT_EQ(f.bytes[y * f.stride + i], 0x5A) << "padding written at row " << y;
}

INSTANTIATE_TEST_SUITE_P(Depths, WrapFrameTest,
                         ::testing::Values(DepthCase{32, 0}, DepthCase{24, 1}, DepthCase{24, 0}, DepthCase{8, 3}),
                         [](const ::testing::TestParamInfo<DepthCase>& info) {
                             // Yields names such as "24BitPadding1".
                             return std::to_string(info.param.bits) + "BitPadding" + std::to_string(info.param.padding);
                         });

TEST(WrapFrame, RefusesWhatIsNotAFrame)
{
    std::vector<uchar> bytes(64 * 64 * 4);
    struct Case {
        int width, height, stride, bits;
    };
    // Rejected frames: 16 bits per pixel; a stride of 11 below the 12 bytes four 24-bit pixels
    // need; zero width or height; a stride of 15 below 16; a negative width.
    for (Case c : {Case{4, 4, 16, 16}, Case{4, 4, 11, 24}, Case{0, 4, 16, 32}, Case{4, 0, 16, 32},
                   Case{4, 4, 15, 32}, Case{-1, 4, 16, 32}})
        EXPECT_TRUE(zoraz::imaging::WrapFrame(bytes.data(), c.width, c.height, c.stride, c.bits).isNull())
            << c.width << "x" << c.height << " stride " << c.stride << " bits " << c.bits;
    EXPECT_TRUE(zoraz::imaging::WrapFrame(static_cast<uchar*>(nullptr), 4, 4, 16, 32).isNull());
    QImage none;
    // Drawing fails on a null image and on a null pointer.
    EXPECT_FALSE(zoraz::imaging::DrawText(&none, "x", {}, QPoint()));
    EXPECT_FALSE(zoraz::imaging::DrawText(nullptr, "x", {}, QPoint()));
}

TEST(DrawText, DrawsFromTheTopLeftCornerInTheGivenColour)
{
    auto f = MakeFrame(120, 40, 32, 0);
    QImage image = zoraz::imaging::WrapFrame(f.bytes.data(), f.width, f.height, f.stride, f.bits);
    // Filling the wrapped image writes into f.bytes, giving a white background for the black text.
    image.fill(Qt::white);
    ASSERT_TRUE(zoraz::imaging::DrawText(&image, "9:5:7 3/3/2003", {"Times New Roman", 12, true, 0xFF000000}, QPoint(60, 25)));
    int dark = 0;
    QRect inked;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                ++dark;
                inked |= QRect(x, y, 1, 1);
            }
    EXPECT_GT(dark, 20);
    // Ink must start at or right of x = 60 and within 5 rows below y = 25, so the point is the
    // text's top-left corner.
    EXPECT_GE(inked.left(), 60);
    EXPECT_GE(inked.top(), 25);
    EXPECT_LE(inked.top(), 30);
    // What would fall past the picture is cut off, not wrapped round.
    EXPECT_EQ(inked.right(), 119);
}

}  // namespace
