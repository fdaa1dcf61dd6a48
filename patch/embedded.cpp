// Reaches the blobs that the generated assembler file includes at build time.
#include "patch/embedded.h"

extern "C" {
extern const uint8_t mendkit_program_begin[];
extern const uint8_t mendkit_program_end[];
extern const uint8_t mendkit_icon_begin[];
extern const uint8_t mendkit_icon_end[];
}

namespace zoraz::patch {

std::span<const uint8_t> UpdatedProgramImage()
{
    return {mendkit_program_begin, mendkit_program_end};
}

std::span<const uint8_t> ProgramIconPng()
{
    return {mendkit_icon_begin, mendkit_icon_end};
}

}  // namespace zoraz::patch
