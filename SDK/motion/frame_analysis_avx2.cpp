// The AVX2 loops of the analysis. Compiled for AVX2 function by function, so the library still
// loads on processors without it; Available() decides at run time.
#include "SDK/motion/frame_analysis_avx2.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include <array>
#include <bit>
#include <cstring>

#define WATCHET_AVX2 __attribute__((target("avx2,popcnt")))

namespace zoraz::motion::avx2 {
namespace {

// The eight change bytes (1 or 0) of an 8-bit movemask.
constexpr std::array<uint64_t, 256> MakeSpread()
{
    std::array<uint64_t, 256> table{};
    for (unsigned bits = 0; bits < 256; ++bits)
        for (unsigned i = 0; i < 8; ++i)
            if (bits & (1u << i))
                table[bits] |= uint64_t{1} << (8 * i);
    return table;
}
constexpr std::array<uint64_t, 256> kSpread = MakeSpread();

WATCHET_AVX2 inline __m256i at(const uint8_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Four packed 24-bit pixels in each lane: those from `p` and those from `p + 12`.
WATCHET_AVX2 inline __m256i two(const uint8_t* p)
{
    return _mm256_setr_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)));
}

// d0² + d1² + d2² of each 32-bit word of byte differences whose fourth byte is 0: bytes 0 and 2
// as 16-bit words give d0² + d2², bytes 1 and 3 give d1², each summed within its own word.
WATCHET_AVX2 inline __m256i SumOfSquares(__m256i d)
{
    const __m256i even = _mm256_and_si256(d, _mm256_set1_epi16(0x00FF));
    const __m256i odd = _mm256_srli_epi16(d, 8);
    return _mm256_add_epi32(_mm256_madd_epi16(even, even), _mm256_madd_epi16(odd, odd));
}

// 0xFF for each of the 32 elements from `c` whose 3 × 3 neighbourhood holds five changes or more.
WATCHET_AVX2 inline __m256i Blobs32(const uint8_t* c, size_t w)
{
    __m256i sum = _mm256_add_epi8(_mm256_add_epi8(at(c - w - 1), at(c - w)), at(c - w + 1));
    sum = _mm256_add_epi8(sum, _mm256_add_epi8(_mm256_add_epi8(at(c - 1), at(c)), at(c + 1)));
    sum = _mm256_add_epi8(sum, _mm256_add_epi8(_mm256_add_epi8(at(c + w - 1), at(c + w)), at(c + w + 1)));
    return _mm256_cmpgt_epi8(sum, _mm256_set1_epi8(4));
}

// 0xFF at the sampled ones of 32 elements whose first is sampled when `even`.
WATCHET_AVX2 inline __m256i Sampled(bool even)
{
    return even ? _mm256_set1_epi16(0x00FF) : _mm256_set1_epi16(static_cast<short>(0xFF00));
}

}  // namespace

bool Available()
{
    static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    return available;
}

WATCHET_AVX2 size_t ChangeRow32(const uint8_t* current, uint8_t* reference, uint8_t* changed, size_t count,
                                uint32_t limit)
{
    const __m256i lowThree = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i keep = _mm256_set1_epi32(static_cast<int>(0xFFFFFF00u));
    const __m256i firstByte = _mm256_set1_epi32(0xFF);
    // Sums stay below 2^18, so a signed comparison with limit - 1 is exact.
    const __m256i below = _mm256_set1_epi32(limit > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(limit) - 1);
    size_t k = 0;
    for (; k + 8 <= count; k += 8) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(current + 4 * k));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(reference + 4 * k));
        __m256i d = _mm256_and_si256(_mm256_sub_epi8(_mm256_max_epu8(a, b), _mm256_min_epu8(a, b)), lowThree);
        __m256i hit = _mm256_cmpgt_epi32(SumOfSquares(d), below);
        __m256i out = _mm256_or_si256(_mm256_and_si256(b, keep), _mm256_and_si256(hit, firstByte));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(reference + 4 * k), out);
        uint64_t bytes = kSpread[static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(hit)))];
        std::memcpy(changed + k, &bytes, 8);
    }
    return k;
}

WATCHET_AVX2 size_t ChangeRow24(const uint8_t* current, uint8_t* reference, uint8_t* changed, size_t count,
                                uint32_t limit)
{
    // Four packed pixels of a 16-byte lane spread into 32-bit words (the fourth byte zero), and
    // a word's first byte put back at its pixel's first byte.
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128, 0, 1, 2,
                                            -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128);
    const __m256i gather = _mm256_setr_epi8(0, -128, -128, 4, -128, -128, 8, -128, -128, 12, -128, -128, -128, -128,
                                            -128, -128, 0, -128, -128, 4, -128, -128, 8, -128, -128, 12, -128, -128,
                                            -128, -128, -128, -128);
    const __m256i firsts = _mm256_setr_epi8(-1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, 0, 0, 0, 0, -1, 0, 0, -1, 0, 0,
                                            -1, 0, 0, -1, 0, 0, 0, 0, 0, 0);
    const __m256i below = _mm256_set1_epi32(limit > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(limit) - 1);
    size_t k = 0;
    // Each step reads and writes 28 bytes from its first pixel: stop while that stays in the row.
    for (; k + 10 <= count; k += 8) {
        const __m256i rawA = two(current + 3 * k), rawB = two(reference + 3 * k);
        const __m256i a = _mm256_shuffle_epi8(rawA, spread), b = _mm256_shuffle_epi8(rawB, spread);
        __m256i d = _mm256_sub_epi8(_mm256_max_epu8(a, b), _mm256_min_epu8(a, b));
        __m256i hit = _mm256_cmpgt_epi32(SumOfSquares(d), below);
        __m256i out = _mm256_blendv_epi8(rawB, _mm256_shuffle_epi8(hit, gather), firsts);
        // The second lane overlaps the first by four bytes and is stored last, so it wins there.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(reference + 3 * k), _mm256_castsi256_si128(out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(reference + 3 * k + 12), _mm256_extracti128_si256(out, 1));
        uint64_t bytes = kSpread[static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(hit)))];
        std::memcpy(changed + k, &bytes, 8);
    }
    return k;
}

WATCHET_AVX2 uint32_t Scan24(const uint8_t* changed, uint8_t* mask, size_t w, size_t from, size_t to,
                             uint32_t phase, size_t* done)
{
    // Sixteen mask bytes become 48: each followed by two zeros.
    const __m128i first = _mm_setr_epi8(0, -128, -128, 1, -128, -128, 2, -128, -128, 3, -128, -128, 4, -128, -128, 5);
    const __m128i second = _mm_setr_epi8(-128, -128, 6, -128, -128, 7, -128, -128, 8, -128, -128, 9, -128, -128, 10,
                                         -128);
    const __m128i third = _mm_setr_epi8(-128, 11, -128, -128, 12, -128, -128, 13, -128, -128, 14, -128, -128, 15,
                                        -128, -128);
    const __m256i sampled = Sampled(phase == 0);
    uint32_t blobs = 0;
    size_t k = from;
    for (; k + 32 <= to; k += 32) {
        __m256i blob = _mm256_and_si256(Blobs32(changed + k, w), sampled);
        blobs += static_cast<uint32_t>(std::popcount(static_cast<uint32_t>(_mm256_movemask_epi8(blob))));
        const __m128i halves[2] = {_mm256_castsi256_si128(blob), _mm256_extracti128_si256(blob, 1)};
        for (int h = 0; h < 2; ++h) {
            auto* out = reinterpret_cast<__m128i*>(mask + 3 * (k + 16 * h));
            _mm_storeu_si128(out, _mm_shuffle_epi8(halves[h], first));
            _mm_storeu_si128(out + 1, _mm_shuffle_epi8(halves[h], second));
            _mm_storeu_si128(out + 2, _mm_shuffle_epi8(halves[h], third));
        }
    }
    *done = k - from;
    return blobs;
}

WATCHET_AVX2 uint32_t Scan32(const uint8_t* changed, uint8_t* mask, size_t w, size_t from, size_t to,
                             uint32_t phase, size_t* done)
{
    uint32_t blobs = 0;
    size_t k = from;
    const bool even = phase == 0;  // 32 is even: every group starts alike
    const __m256i sampled = Sampled(even);
    const __m256i firstByte = _mm256_set1_epi32(0xFF);
    // Most of a mask stays as it was from one analysis to the next (blob points are few): a
    // group of words is written only when it changes, so unchanged memory is only read.
    for (; k + 32 <= to; k += 32) {
        __m256i blob = _mm256_and_si256(Blobs32(changed + k, w), sampled);
        blobs += static_cast<uint32_t>(std::popcount(static_cast<uint32_t>(_mm256_movemask_epi8(blob))));
        __m128i low = _mm256_castsi256_si128(blob), high = _mm256_extracti128_si256(blob, 1);
        __m256i words[4] = {_mm256_cvtepu8_epi32(low), _mm256_cvtepu8_epi32(_mm_srli_si128(low, 8)),
                            _mm256_cvtepu8_epi32(high), _mm256_cvtepu8_epi32(_mm_srli_si128(high, 8))};
        for (int i = 0; i < 4; ++i) {
            auto* out = reinterpret_cast<__m256i*>(mask + 4 * (k + 8 * i));
            const __m256i value = _mm256_and_si256(words[i], firstByte);
            const __m256i old = _mm256_loadu_si256(out);
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(old, value)) != -1)
                _mm256_storeu_si256(out, value);
        }
    }
    *done = k - from;
    return blobs;
}

WATCHET_AVX2 uint32_t Scan8(const uint8_t* changed, uint8_t* mask, size_t w, size_t from, size_t to,
                            uint32_t phase, size_t* done)
{
    uint32_t blobs = 0;
    size_t k = from;
    const __m256i sampled = Sampled(phase == 0);
    for (; k + 32 <= to; k += 32) {
        __m256i blob = _mm256_and_si256(Blobs32(changed + k, w), sampled);
        blobs += static_cast<uint32_t>(std::popcount(static_cast<uint32_t>(_mm256_movemask_epi8(blob))));
        __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + k));
        // Only the sampled bytes are written; the others keep what they held.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(mask + k), _mm256_blendv_epi8(old, blob, sampled));
    }
    *done = k - from;
    return blobs;
}

}  // namespace zoraz::motion::avx2

#else

namespace zoraz::motion::avx2 {
bool Available() { return false; }
size_t ChangeRow32(const uint8_t*, uint8_t*, uint8_t*, size_t, uint32_t) { return 0; }
size_t ChangeRow24(const uint8_t*, uint8_t*, uint8_t*, size_t, uint32_t) { return 0; }
uint32_t Scan24(const uint8_t*, uint8_t*, size_t, size_t, size_t, uint32_t, size_t* done)
{
    *done = 0;
    return 0;
}
uint32_t Scan32(const uint8_t*, uint8_t*, size_t, size_t, size_t, uint32_t, size_t* done)
{
    *done = 0;
    return 0;
}
uint32_t Scan8(const uint8_t*, uint8_t*, size_t, size_t, size_t, uint32_t, size_t* done)
{
    *done = 0;
    return 0;
}
}  // namespace zoraz::motion::avx2

#endif
