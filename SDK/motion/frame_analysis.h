// The detector's analysis of one frame: the change map against the reference frame, the blob
// scan and the overlay mask. No threads, no I/O: the worker calls it, tests and the benchmark
// drive it directly.
//
// Three variants by bits per pixel: 32 and 24 compare whole pixels (bytes 0 to 2), any other
// depth compares each byte on its own. A pixel is changed when
//     isqrt((d0² + d1² + d2²) / 3) > Threshold
// which, for whole numbers, is the same as d0² + d1² + d2² >= 3 · (Threshold + 1)²: no square
// root is taken.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zoraz::motion {

// The frame layout the tap reads from the preview's media type. Rows are packed: a row is
// width × bytes per pixel long.
struct FrameGeometry {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;

    // (bits per pixel / 8) × width × height.
    size_t FrameSize() const { return static_cast<size_t>(bitsPerPixel / 8) * width * height; }
    // 24 and 32 bits compare pixels; other depths compare bytes.
    bool PixelVariant() const { return bitsPerPixel == 24 || bitsPerPixel == 32; }
    // Bytes per compared element (p): 4, 3, or 1.
    uint32_t Step() const { return PixelVariant() ? bitsPerPixel / 8 : 1; }
    // Row length in bytes (R): width × p.
    size_t RowLength() const { return static_cast<size_t>(width) * Step(); }
    // Compared elements: pixels, or bytes for the other depths.
    size_t Elements() const { return PixelVariant() ? static_cast<size_t>(width) * height : FrameSize(); }
};

// Runs the change map and the blob scan of one frame.
//
// `reference` holds the previous analysed frame and receives the change map: 255 or 0 at each
// compared element's first byte, its other bytes untouched. `mask` is the overlay mask: for 24
// and 32 bits it is rewritten whole (255 at the first byte of each blob point, 0 elsewhere); for
// other depths only the sampled bytes are written. Blob points are every second element from
// R + p onwards, in one run through the buffer, whose 3 × 3 neighbourhood holds at least five
// changed elements. Returns the number of blob points.
//
// The buffers are FrameSize() bytes and must not overlap.
class FrameAnalyser {
public:
    FrameAnalyser() = default;
    ~FrameAnalyser();
    FrameAnalyser(const FrameAnalyser&) = delete;
    FrameAnalyser& operator=(const FrameAnalyser&) = delete;

    // Sizes the scratch for `geometry`; false when it cannot be allocated.
    bool Prepare(const FrameGeometry& geometry);

    uint32_t Analyse(const uint8_t* current, uint8_t* reference, uint8_t* mask, uint32_t threshold);

    const FrameGeometry& Geometry() const { return geometry_; }

    // Uses the portable loops only, even where the processor has wider ones (tests compare both).
    void SetPortableOnly(bool portable) { portableOnly_ = portable; }

private:
    FrameGeometry geometry_;
    uint8_t* changed_ = nullptr;  // one byte per element: 1 changed, 0 not
    size_t changedSize_ = 0;
    bool portableOnly_ = false;
};

// ORs `size` bytes of `mask` into `frame`: the overlay the preview shows.
void OrMask(uint8_t* frame, const uint8_t* mask, size_t size);

// The smallest sum of squared differences that counts as a change at `threshold`, or 0 when
// nothing can (a threshold of 255 or more: no difference of bytes reaches it).
uint32_t ChangeLimit(uint32_t threshold);

}  // namespace zoraz::motion
