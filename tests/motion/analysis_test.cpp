// The analysis of one frame: the fast analysis against the plain one on random frames of every
// depth and awkward size, and the pixel arithmetic's edge cases.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <vector>

#include "SDK/motion/frame_analysis.h"
#include "tests/motion/reference_analysis.h"

namespace motiontest {
namespace {

using zoraz::motion::FrameAnalyser;
using zoraz::motion::FrameGeometry;

// One random comparison: the frame size in pixels, the bits per pixel and the change threshold.
struct RandomCase {
    uint32_t width, height, bits, threshold;
};
void PrintTo(const RandomCase& c, std::ostream* os)
{
    *os << c.width << "x" << c.height << "x" << c.bits << " threshold " << c.threshold;
}

class FastMatchesPlain : public ::testing::TestWithParam<RandomCase> {};

// A reference frame of noise and a current frame that differs by small noise everywhere and
// strongly inside a few random blocks, so that changed pixels, blob points and near misses
// all occur.
void MakeFrames(const FrameGeometry& g, std::mt19937& random, std::vector<uint8_t>* reference,
                std::vector<uint8_t>* current)
{
    const size_t size = g.FrameSize();
    reference->resize(size);
    current->resize(size);
    std::uniform_int_distribution<int> byte(0, 255), noise(-12, 12), big(-120, 120);
    for (size_t i = 0; i < size; ++i) {
        (*reference)[i] = static_cast<uint8_t>(byte(random));
        (*current)[i] = static_cast<uint8_t>(std::clamp((*reference)[i] + noise(random), 0, 255));
    }
    // For pixel formats the strong blocks span 9 pixels of `step` bytes each. Otherwise they span
    // 9 bytes.
    const size_t step = g.PixelVariant() ? g.bitsPerPixel / 8 : 1;
    const size_t row = g.RowLength();
    std::uniform_int_distribution<size_t> at(0, size - 1);
    for (int block = 0; block < 6; ++block) {
        size_t start = at(random);
        for (size_t y = 0; y < 7; ++y)
            for (size_t x = 0; x < 9 * step; ++x) {
                // A block near a row's end continues into the next row. Indices past the frame are
                // skipped.
                size_t i = start + y * row + x;
                if (i < size)
                    (*current)[i] = static_cast<uint8_t>(std::clamp((*reference)[i] + big(random), 0, 255));
            }
    }
}

TEST_P(FastMatchesPlain, SameChangeMapBlobsAndOverlay)
{
    const RandomCase c = GetParam();
    const FrameGeometry g{c.width, c.height, c.bits};
    // The seed comes from the case's own values, so each case is reproducible and the cases differ
    // from one another.
    std::mt19937 random(c.width * 7919 + c.height * 31 + c.bits + c.threshold);
    FrameAnalyser fast;
    ASSERT_TRUE(fast.Prepare(g));
    // The portable loops and, where the processor has them, the wide ones.
    for (int round = 0; round < 8; ++round) {
        // Odd rounds force the portable loops and even rounds allow the wide ones.
        fast.SetPortableOnly(round % 2 == 1);
        std::vector<uint8_t> reference, current;
        MakeFrames(g, random, &reference, &current);
        // Both start from the same non-zero mask: what each variant leaves alone must stay.
        std::vector<uint8_t> mask(g.FrameSize());
        for (uint8_t& m : mask)
            m = static_cast<uint8_t>(random() & 0x81);
        // Each analysis gets its own copies, because the reference buffer is overwritten with the
        // change map and the mask with the overlay.
        std::vector<uint8_t> plainReference = reference, plainMask = mask;

        uint32_t plainBlobs = ReferenceAnalyse(g, current.data(), plainReference.data(), plainMask.data(), c.threshold);
        uint32_t fastBlobs = fast.Analyse(current.data(), reference.data(), mask.data(), c.threshold);
        EXPECT_EQ(fastBlobs, plainBlobs) << "round " << round;
        EXPECT_TRUE(reference == plainReference) << "change map differs, round " << round;
        EXPECT_TRUE(mask == plainMask) << "overlay differs, round " << round;
    }
}

// The sizes are mostly odd or small, down to 1 × 1, so rows rarely fill whole wide blocks. The
// thresholds run from 0 to 254 and 255.
INSTANTIATE_TEST_SUITE_P(
    RandomFrames, FastMatchesPlain,
    ::testing::Values(RandomCase{64, 48, 32, 15}, RandomCase{37, 29, 32, 15}, RandomCase{101, 3, 32, 0},
                      RandomCase{333, 77, 32, 7}, RandomCase{64, 48, 24, 15}, RandomCase{37, 29, 24, 3},
                      RandomCase{99, 51, 24, 0}, RandomCase{5, 5, 24, 1}, RandomCase{64, 48, 8, 15},
                      RandomCase{37, 29, 8, 5}, RandomCase{257, 33, 8, 0}, RandomCase{31, 17, 16, 9},
                      RandomCase{40, 30, 32, 254}, RandomCase{40, 30, 32, 255}, RandomCase{40, 30, 8, 255},
                      RandomCase{1, 1, 32, 0}, RandomCase{2, 2, 32, 0}, RandomCase{9, 2, 8, 0},
                      RandomCase{320, 240, 32, 15}),
    [](const ::testing::TestParamInfo<RandomCase>& info) {
        // Produces names such as "64x48x32_t15".
        const RandomCase& c = info.param;
        return std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.bits) + "_t" +
               std::to_string(c.threshold);
    });

// One pixel of a 32-bit frame differing from the reference by (d0, d1, d2).
struct PixelCase {
    const char* name;
    uint32_t threshold;
    int d0, d1, d2;
    bool changed;
};
void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }

class PixelArithmetic : public ::testing::TestWithParam<PixelCase> {};

TEST_P(PixelArithmetic, ChangedOrNot)
{
    const PixelCase c = GetParam();
    const FrameGeometry g{5, 5, 32};
    std::vector<uint8_t> reference(g.FrameSize(), 100), current(g.FrameSize(), 100), mask(g.FrameSize());
    // Pixel 12 is the centre (row 2, column 2) of a 5 × 5 frame, at 4 bytes per pixel.
    const size_t centre = 12 * 4;
    current[centre] = static_cast<uint8_t>(100 + c.d0);
    current[centre + 1] = static_cast<uint8_t>(100 + c.d1);
    current[centre + 2] = static_cast<uint8_t>(100 + c.d2);
    current[centre + 3] = 7;  // byte 3 is never compared
    FrameAnalyser fast;
    ASSERT_TRUE(fast.Prepare(g));
    std::vector<uint8_t> plainReference = reference, plainMask = mask;
    fast.Analyse(current.data(), reference.data(), mask.data(), c.threshold);
    ReferenceAnalyse(g, current.data(), plainReference.data(), plainMask.data(), c.threshold);
    // The first byte of each pixel in the reference becomes the change map: 255 for changed, 0
    // otherwise.
    EXPECT_EQ(reference[centre], c.changed ? 255 : 0);
    EXPECT_EQ(plainReference[centre], c.changed ? 255 : 0);
    // The other bytes of the pixel keep their reference value of 100.
    EXPECT_EQ(reference[centre + 1], 100) << "only the first byte carries the change map";
}

// The cases mark the edges. One channel off by one at threshold 0 is no change, while all three
// off by one is. A uniform difference of 3 counts above threshold 2 but not above 3, in either
// direction.
INSTANTIATE_TEST_SUITE_P(
    Edges, PixelArithmetic,
    ::testing::Values(PixelCase{"Equal_T0", 0, 0, 0, 0, false}, PixelCase{"Ones_T0", 0, 1, 1, 1, true},
                      PixelCase{"OneChannel_T0", 0, 1, 0, 0, false}, PixelCase{"Threes_T2", 2, 3, 3, 3, true},
                      PixelCase{"Threes_T3", 3, 3, 3, 3, false}, PixelCase{"NegativeThrees_T2", 2, -3, -3, -3, true},
                      PixelCase{"Mixed_T1", 1, 2, -2, 0, false}, PixelCase{"Mixed_T0", 0, 2, -2, 0, true}),
    [](const ::testing::TestParamInfo<PixelCase>& info) { return std::string(info.param.name); });

// Blob points need five changed pixels among the nine.
struct BlobCase {
    const char* name;
    std::vector<int> changedPixels;  // flat indices in a 5 × 5 frame
    uint32_t blobs;
};
void PrintTo(const BlobCase& c, std::ostream* os) { *os << c.name; }

class BlobScan : public ::testing::TestWithParam<BlobCase> {};

TEST_P(BlobScan, CountsAndMarks)
{
    const BlobCase c = GetParam();
    // Each case runs at 32, 24 and 8 bits.
    for (uint32_t bits : {32u, 24u, 8u}) {
        const FrameGeometry g{5, 5, bits};
        // Step is used as the byte stride between pixels here.
        const size_t p = g.Step();
        std::vector<uint8_t> reference(g.FrameSize(), 0), current(g.FrameSize(), 0), mask(g.FrameSize(), 0);
        for (int k : c.changedPixels)
            for (size_t b = 0; b < std::min<size_t>(p, 3); ++b)
                current[k * p + b] = 200;
        FrameAnalyser fast;
        ASSERT_TRUE(fast.Prepare(g));
        EXPECT_EQ(fast.Analyse(current.data(), reference.data(), mask.data(), 15), c.blobs) << bits << " bits";
        // The overlay marks the centre only when the scan finds a blob there.
        EXPECT_EQ(mask[12 * p], c.blobs ? 255 : 0) << bits << " bits: the centre's overlay";
    }
}

// Pixels 7, 11, 13 and 17 are the centre's upper, left, right and lower neighbours. Four changed
// pixels are not enough, and adding the centre makes five.
INSTANTIATE_TEST_SUITE_P(
    Edges, BlobScan,
    ::testing::Values(BlobCase{"FourNeighboursUnchangedCentre", {7, 11, 13, 17}, 0},
                      BlobCase{"FourNeighboursAndCentre", {7, 11, 12, 13, 17}, 1},
                      BlobCase{"Nothing", {}, 0}),
    [](const ::testing::TestParamInfo<BlobCase>& info) { return std::string(info.param.name); });

TEST(Analysis, StillSceneHasNoChangeAndNoBlobs)
{
    for (uint32_t bits : {32u, 24u, 8u}) {
        const FrameGeometry g{33, 21, bits};
        std::vector<uint8_t> frame(g.FrameSize());
        std::mt19937 random(bits);
        for (uint8_t& b : frame)
            b = static_cast<uint8_t>(random());
        std::vector<uint8_t> reference = frame, mask(g.FrameSize(), 0);
        FrameAnalyser fast;
        ASSERT_TRUE(fast.Prepare(g));
        // With identical frames and a threshold of 0, no pixel may count as changed.
        EXPECT_EQ(fast.Analyse(frame.data(), reference.data(), mask.data(), 0), 0u);
        // Only the first byte of each pixel carries the change map, so only those bytes are
        // checked.
        for (size_t i = 0; i < reference.size(); i += g.Step())
            ASSERT_EQ(reference[i], 0) << bits << " bits, byte " << i;
        EXPECT_EQ(std::count(mask.begin(), mask.end(), 255), 0);
    }
}

}  // namespace
}  // namespace motiontest
