// Writes a short 16-bit mono WAV tone for sound tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

namespace zoraz::test {

// `milliseconds` of a 440 Hz tone at 8000 Hz, as a complete WAV file at `path`.
inline void WriteToneWave(const std::string& path, int milliseconds = 100)
{
    const uint32_t rate = 8000;
    const uint32_t samples = rate * static_cast<uint32_t>(milliseconds) / 1000;
    std::string bytes;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>(v >> 8));
    };
    bytes += "RIFF";
    u32(36 + samples * 2);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1);         // PCM
    u16(1);         // mono
    u32(rate);
    u32(rate * 2);  // bytes per second
    u16(2);         // block align
    u16(16);        // bits per sample
    bytes += "data";
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate))));
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace zoraz::test
