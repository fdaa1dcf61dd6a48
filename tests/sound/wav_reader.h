// A small WAV reader for tests: reads back what the sound output captured, checks the header
// and gives the samples and their loudness.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zoraz::test {

struct Wave {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved

    double Seconds() const
    {
        return rate > 0 && channels > 0 ? double(samples.size()) / channels / rate : 0.0;
    }
    // Root mean square of all samples, 0 to 32768.
    double Rms() const;
    // The largest absolute sample.
    int Peak() const;
};

// Parses a 16-bit PCM WAV image; nothing when it is not one (the reason goes to `*error`).
std::optional<Wave> ParseWave(const std::string& bytes, std::string* error = nullptr);
std::optional<Wave> ReadWave(const std::string& path, std::string* error = nullptr);

// Builds a 16-bit PCM WAV image.
std::string MakeWave(const std::vector<int16_t>& samples, int rate, int channels);

// The "NNNN.wav" files of `folder`, in name order.
std::vector<std::string> CapturedFiles(const std::string& folder);

}  // namespace zoraz::test
