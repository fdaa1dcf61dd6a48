// The plain analysis.
#include "tests/motion/reference_analysis.h"

#include <cstring>

namespace motiontest {
namespace {

// Counts up from zero to the largest root whose square fits, so the result is truncated: 10 gives
// 3. Inputs here are at most 65025, so it takes at most 255 steps.
uint32_t IntegerSquareRoot(uint32_t x)
{
    uint32_t root = 0;
    while ((root + 1) * (root + 1) <= x)
        ++root;
    return root;
}

uint32_t Absolute(int value) { return static_cast<uint32_t>(value < 0 ? -value : value); }

}  // namespace

uint32_t ReferenceAnalyse(const zoraz::motion::FrameGeometry& g, const uint8_t* current, uint8_t* reference, uint8_t* mask,
                          uint32_t threshold)
{
    const size_t frameSize = g.FrameSize();
    const bool pixels = g.bitsPerPixel == 24 || g.bitsPerPixel == 32;
    const size_t p = pixels ? g.bitsPerPixel / 8 : 1;
    const size_t r = static_cast<size_t>(g.width) * p;

    // Change map, written into the reference at each pixel's (or byte's) first byte.
    for (size_t i = 0; i + p <= frameSize; i += p) {
        bool changed;
        if (pixels) {
            uint32_t d0 = Absolute(current[i] - reference[i]);
            uint32_t d1 = Absolute(current[i + 1] - reference[i + 1]);
            uint32_t d2 = Absolute(current[i + 2] - reference[i + 2]);
            // Takes the root of the mean squared difference over three bytes. For example,
            // differences 30, 0, 0 give 900 / 3 = 300 and a root of 17, which counts as changed
            // for any threshold below 17.
            uint32_t d = IntegerSquareRoot((d0 * d0 + d1 * d1 + d2 * d2) / 3);
            changed = d > threshold;
        } else {
            changed = Absolute(current[i] - reference[i]) > threshold;
        }
        reference[i] = changed ? 255 : 0;
    }

    // Only colour frames clear the mask. Otherwise, positions the scan skips keep whatever they
    // held.
    if (pixels)
        std::memset(mask, 0, frameSize);
    uint32_t blobs = 0;
    if (frameSize < r + p)
        return 0;
    // Starts one row and one pixel in and steps two pixels at a time. Because at and r are
    // multiples of p, all nine neighbours are first bytes, where the change map was written.
    for (size_t at = r + p; static_cast<long long>(at) < static_cast<long long>(frameSize - r - p); at += 2 * p) {
        const size_t around[] = {at - r - p, at - r, at - r + p, at - p, at, at + p, at + r - p, at + r, at + r + p};
        unsigned sum = 0;
        for (size_t n : around)
            sum += reference[n];
        // Map values are 0 or 255, so a sum of 1275 means at least five of the nine neighbours
        // changed.
        if (sum >= 1275) {
            ++blobs;
            mask[at] = 255;
        } else {
            mask[at] = 0;
        }
    }
    return blobs;
}

}  // namespace motiontest
