// Internal: the analysis' hot loops written for AVX2, used when the processor has it. Each
// handles whole groups of elements and returns how many it did; the portable loops finish the
// rest. Results are exactly those of the portable loops.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zoraz::motion::avx2 {

bool Available();

// 32-bit pixels: change map into the reference's first bytes and into `changed` (1 or 0).
size_t ChangeRow32(const uint8_t* current, uint8_t* reference, uint8_t* changed, size_t count, uint32_t limit);

// 24-bit pixels, likewise.
size_t ChangeRow24(const uint8_t* current, uint8_t* reference, uint8_t* changed, size_t count, uint32_t limit);

// Blob scan of elements [from, to), `phase` 0 when `from` is sampled. 32-bit pixels rewrite
// their whole mask word, 24-bit pixels their three mask bytes; bytes (other depths) write only the sampled mask bytes. `*done`
// receives the elements handled; the blob points among them are returned.
uint32_t Scan32(const uint8_t* changed, uint8_t* mask, size_t w, size_t from, size_t to, uint32_t phase,
                size_t* done);
uint32_t Scan24(const uint8_t* changed, uint8_t* mask, size_t w, size_t from, size_t to, uint32_t phase,
                size_t* done);
uint32_t Scan8(const uint8_t* changed, uint8_t* mask, size_t w, size_t from, size_t to, uint32_t phase,
               size_t* done);

}  // namespace zoraz::motion::avx2
