// The analysis of one frame, written to run near the speed of memory.
//
// The change map and the blob scan go through the frame together, row by row: once row y's
// changes are known, every blob point whose neighbourhood ends in row y is scanned, while those
// rows are still in the cache. Changes are also kept as one byte per element (1 or 0), so the
// nine-neighbour sums are byte additions. The portable loops are plain and branch-free so the
// compiler vectorises them for the baseline processor; where the processor has AVX2, hand-written
// loops (frame_analysis_avx2.cpp) take the bulk of each row and the portable ones the rest.
#include "SDK/motion/frame_analysis.h"

#include "SDK/motion/frame_analysis_avx2.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace zoraz::motion {
namespace {

static_assert(std::endian::native == std::endian::little, "pixel words assume byte 0 in the low bits");

// A 32-bit word that may alias the frame's bytes.
typedef uint32_t __attribute__((may_alias)) Word;

constexpr uint32_t kNever = 0xFFFFFFFFu;  // a sum of squares never reaches it

inline uint32_t Diff(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }

void ChangeRow32(const uint8_t* __restrict current, uint8_t* __restrict reference, uint8_t* __restrict changed,
                 size_t count, uint32_t limit)
{
    const Word* cur = reinterpret_cast<const Word*>(current);
    Word* ref = reinterpret_cast<Word*>(reference);
    for (size_t k = 0; k < count; ++k) {
        uint32_t a = cur[k], b = ref[k];
        uint32_t d0 = Diff(a & 0xFF, b & 0xFF);
        uint32_t d1 = Diff((a >> 8) & 0xFF, (b >> 8) & 0xFF);
        uint32_t d2 = Diff((a >> 16) & 0xFF, (b >> 16) & 0xFF);
        uint32_t hit = d0 * d0 + d1 * d1 + d2 * d2 >= limit ? 1u : 0u;
        ref[k] = (b & 0xFFFFFF00u) | (hit * 0xFFu);
        changed[k] = static_cast<uint8_t>(hit);
    }
}

void ChangeRow24(const uint8_t* __restrict current, uint8_t* __restrict reference, uint8_t* __restrict changed,
                 size_t count, uint32_t limit)
{
    for (size_t k = 0; k < count; ++k) {
        const uint8_t* a = current + 3 * k;
        uint8_t* b = reference + 3 * k;
        uint32_t d0 = Diff(a[0], b[0]), d1 = Diff(a[1], b[1]), d2 = Diff(a[2], b[2]);
        uint32_t hit = d0 * d0 + d1 * d1 + d2 * d2 >= limit ? 1u : 0u;
        uint8_t keep1 = b[1], keep2 = b[2];
        b[0] = static_cast<uint8_t>(hit * 0xFFu);
        b[1] = keep1;
        b[2] = keep2;
        changed[k] = static_cast<uint8_t>(hit);
    }
}

void ChangeRow8(const uint8_t* __restrict current, uint8_t* __restrict reference, uint8_t* __restrict changed,
                size_t count, uint8_t above)
{
    for (size_t k = 0; k < count; ++k) {
        uint8_t a = current[k], b = reference[k];
        uint8_t d = a > b ? static_cast<uint8_t>(a - b) : static_cast<uint8_t>(b - a);
        uint8_t hit = d > above ? 1 : 0;
        reference[k] = static_cast<uint8_t>(-hit);
        changed[k] = hit;
    }
}

// The number of changed elements around each element, 0 to 9.
inline uint8_t Around(const uint8_t* c, size_t w)
{
    return static_cast<uint8_t>(c[-w - 1] + c[-w] + c[-w + 1] + c[-1] + c[0] + c[1] + c[w - 1] + c[w] + c[w + 1]);
}

// Scans elements [from, to); `phase` is 0 when `from` is a sampled element, else 1.
uint32_t Scan32(const uint8_t* __restrict changed, uint8_t* __restrict mask, size_t w, size_t from, size_t to,
                uint32_t phase)
{
    Word* out = reinterpret_cast<Word*>(mask);
    uint32_t blobs = 0;
    for (size_t k = from; k < to; ++k) {
        uint32_t sampled = ((k - from + phase) & 1) ^ 1;
        uint32_t blob = sampled & (Around(changed + k, w) >= 5 ? 1u : 0u);
        out[k] = blob * 0xFFu;
        blobs += blob;
    }
    return blobs;
}

uint32_t Scan24(const uint8_t* __restrict changed, uint8_t* __restrict mask, size_t w, size_t from, size_t to,
                uint32_t phase)
{
    uint32_t blobs = 0;
    for (size_t k = from; k < to; ++k) {
        uint32_t sampled = ((k - from + phase) & 1) ^ 1;
        uint32_t blob = sampled & (Around(changed + k, w) >= 5 ? 1u : 0u);
        mask[3 * k] = static_cast<uint8_t>(blob * 0xFFu);
        mask[3 * k + 1] = 0;
        mask[3 * k + 2] = 0;
        blobs += blob;
    }
    return blobs;
}

// Other depths write only the sampled bytes of the mask.
uint32_t Scan8(const uint8_t* __restrict changed, uint8_t* __restrict mask, size_t w, size_t from, size_t to,
               uint32_t phase)
{
    uint32_t blobs = 0;
    for (size_t k = from + phase; k < to; k += 2) {
        uint32_t blob = Around(changed + k, w) >= 5 ? 1u : 0u;
        mask[k] = static_cast<uint8_t>(blob * 0xFFu);
        blobs += blob;
    }
    return blobs;
}

}  // namespace

void OrMask(uint8_t* __restrict frame, const uint8_t* __restrict mask, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        frame[i] |= mask[i];
}

uint32_t ChangeLimit(uint32_t threshold)
{
    if (threshold >= 255)
        return 0;
    return 3 * (threshold + 1) * (threshold + 1);
}

FrameAnalyser::~FrameAnalyser()
{
    delete[] changed_;
}

bool FrameAnalyser::Prepare(const FrameGeometry& geometry)
{
    geometry_ = geometry;
    size_t needed = geometry.Elements();
    if (needed <= changedSize_)
        return true;
    delete[] changed_;
    changed_ = new (std::nothrow) uint8_t[needed];
    changedSize_ = changed_ ? needed : 0;
    return changed_ != nullptr;
}

uint32_t FrameAnalyser::Analyse(const uint8_t* current, uint8_t* reference, uint8_t* mask, uint32_t threshold)
{
    const size_t w = geometry_.width;
    const size_t n = geometry_.Elements();
    const uint32_t p = geometry_.Step();
    const int bits = static_cast<int>(geometry_.bitsPerPixel);
    if (n == 0 || w == 0 || changed_ == nullptr)
        return 0;
    const size_t rows = n / w;

    // Blob points: elements from w + 1, every second one, while below n - w - 1.
    const size_t scanFrom = w + 1;
    const size_t scanEnd = n > 2 * w + 2 ? n - w - 1 : scanFrom;
    const uint32_t limit = ChangeLimit(threshold) == 0 ? kNever : ChangeLimit(threshold);
    const uint8_t above = static_cast<uint8_t>(std::min<uint32_t>(threshold, 255));

    if (geometry_.PixelVariant()) {
        // The mask is rewritten whole: what the scan does not cover is cleared here.
        std::memset(mask, 0, std::min(scanFrom, n) * p);
        if (scanEnd < n)
            std::memset(mask + std::max(scanEnd, scanFrom) * p, 0, (n - std::max(scanEnd, scanFrom)) * p);
    }

    const bool wide = !portableOnly_ && avx2::Available();
    uint32_t blobs = 0;
    size_t next = scanFrom;
    for (size_t y = 0; y < rows; ++y) {
        const size_t first = y * w;
        const uint8_t* cur = current + first * p;
        uint8_t* ref = reference + first * p;
        if (bits == 32) {
            size_t done = wide ? avx2::ChangeRow32(cur, ref, changed_ + first, w, limit) : 0;
            ChangeRow32(cur + 4 * done, ref + 4 * done, changed_ + first + done, w - done, limit);
        } else if (bits == 24) {
            size_t done = wide ? avx2::ChangeRow24(cur, ref, changed_ + first, w, limit) : 0;
            ChangeRow24(cur + 3 * done, ref + 3 * done, changed_ + first + done, w - done, limit);
        } else {
            ChangeRow8(cur, ref, changed_ + first, w, above);  // no byte difference is above 255
        }

        // Every element whose lower-right neighbour is known by now.
        const size_t upTo = y >= 1 ? std::min(first - 1, scanEnd) : 0;
        if (upTo > next) {
            const uint32_t phase = static_cast<uint32_t>((next - scanFrom) & 1);
            size_t done = 0;  // the wide loops handle an even number of elements: the phase stays
            if (bits == 32) {
                blobs += wide ? avx2::Scan32(changed_, mask, w, next, upTo, phase, &done) : 0;
                blobs += Scan32(changed_, mask, w, next + done, upTo, phase);
            } else if (bits == 24) {
                blobs += wide ? avx2::Scan24(changed_, mask, w, next, upTo, phase, &done) : 0;
                blobs += Scan24(changed_, mask, w, next + done, upTo, phase);
            } else {
                blobs += wide ? avx2::Scan8(changed_, mask, w, next, upTo, phase, &done) : 0;
                blobs += Scan8(changed_, mask, w, next + done, upTo, phase);
            }
            next = upTo;
        }
    }
    return blobs;
}

}  // namespace zoraz::motion
