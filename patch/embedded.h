// The bytes built into Mendkit: the updated main program it installs and the program's icon.
#pragma once

#include <cstdint>
#include <span>

namespace zoraz::patch {

// The updated main program, exactly as it was built.
std::span<const uint8_t> UpdatedProgramImage();

// The program's icon, a PNG picture.
std::span<const uint8_t> ProgramIconPng();

}  // namespace zoraz::patch
