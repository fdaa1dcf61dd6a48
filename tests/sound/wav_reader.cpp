// The tests' WAV reader and writer.
#include "tests/sound/wav_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace zoraz::test {
namespace {

// Reads 4 little-endian bytes; the caller must make sure at + 3 is in range. Casting through
// uint8_t keeps a byte such as 0xFF from being sign-extended, so bytes 10 00 00 00 give 16.
uint32_t Le32(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t Le16(const std::string& b, size_t at)
{
    // Each byte goes through uint8_t before the shift, so bytes 01 02 give 0x0201 = 513.
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
void Put32(std::string& b, uint32_t v)
{
    // Appends v's 4 bytes, lowest first, in the same order Le32 reads them.
    for (int i = 0; i < 4; ++i)
        b.push_back(char((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& b, uint16_t v)
{
    b.push_back(char(v & 0xFF));
    b.push_back(char(v >> 8));
}
std::optional<Wave> Fail(std::string* error, const std::string& why)
{
    // The reason is stored only when the caller passed a place for it, so nullptr is accepted, and
    // the result is always empty.
    if (error)
        *error = why;
    return std::nullopt;
}

}  // namespace

double Wave::Rms() const
{
    // An empty wave returns 0 rather than dividing by zero.
    if (samples.empty())
        return 0.0;
    double sum = 0.0;
    for (int16_t s : samples)
        sum += double(s) * double(s);
    // Square root of the mean square; for {3, 4} that is sqrt((9 + 16) / 2) ≈ 3.54.
    return std::sqrt(sum / double(samples.size()));
}

int Wave::Peak() const
{
    int peak = 0;
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(int(s)));
    return peak;
}

std::optional<Wave> ParseWave(const std::string& b, std::string* error)
{
    // Checks the 12-byte RIFF/WAVE header; the size at offset 4 is not used.
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return Fail(error, "not a RIFF WAVE file");
    Wave wave;
    bool haveFormat = false;
    size_t at = 12;
    // The loop continues only while a whole 8-byte chunk header fits.
    while (at + 8 <= b.size()) {
        std::string id = b.substr(at, 4);
        uint32_t size = Le32(b, at + 4);
        size_t body = at + 8;
        // body is at most b.size() here, so comparing size with the bytes left cannot overflow the
        // way body + size could.
        if (size > b.size() - body)
            return Fail(error, "chunk " + id + " runs past the end");
        if (id == "fmt ") {
            // Needs at least 16 format bytes, format tag 1 and 16 bits per sample at offset 14;
            // byte rate and block align are not checked.
            if (size < 16 || Le16(b, body) != 1 || Le16(b, body + 14) != 16)
                return Fail(error, "not 16-bit PCM");
            wave.channels = Le16(b, body + 2);
            wave.rate = int(Le32(b, body + 4));
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return Fail(error, "data before format");
            // An odd trailing byte is dropped by size / 2, and the raw bytes are copied into the
            // samples unchanged.
            wave.samples.resize(size / 2);
            std::memcpy(wave.samples.data(), b.data() + body, wave.samples.size() * 2);
            // The first data chunk found after the format is returned, and anything after it is
            // ignored.
            return wave;
        }
        // An odd-sized chunk is followed by a pad byte, so a size of 7 puts the next chunk at body
        // + 8.
        at = body + size + (size & 1);
    }
    // Reached when the chunks run out, or fewer than 8 bytes remain, before any data chunk.
    return Fail(error, "no data chunk");
}

std::optional<Wave> ReadWave(const std::string& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Fail(error, "cannot open " + path);
    // Reads the whole file into memory and parses it there.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseWave(bytes, error);
}

std::string MakeWave(const std::vector<int16_t>& samples, int rate, int channels)
{
    std::string b = "RIFF";
    uint32_t dataBytes = uint32_t(samples.size() * 2);
    // The RIFF size counts everything after its own field: "WAVE" (4), the fmt chunk (8 + 16) and
    // the data chunk header (8), which makes 36, plus the data.
    Put32(b, 36 + dataBytes);
    b += "WAVEfmt ";
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, uint16_t(channels));
    Put32(b, uint32_t(rate));
    // Byte rate is rate × channels × 2; for 22050 Hz stereo that is 88200.
    Put32(b, uint32_t(rate * channels * 2));
    Put16(b, uint16_t(channels * 2));
    Put16(b, 16);
    b += "data";
    Put32(b, dataBytes);
    // The samples are appended as their raw bytes in memory.
    b.append(reinterpret_cast<const char*>(samples.data()), dataBytes);
    return b;
}

std::vector<std::string> CapturedFiles(const std::string& folder)
{
    // regex_match has to match the whole file name, so only names of four or more digits plus
    // ".wav" count, and temporary or hidden names are skipped.
    static const std::regex name("[0-9]{4,}\\.wav");
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (std::regex_match(entry.path().filename().string(), name))
            files.push_back(entry.path().string());
    // Sorted as strings; names of the same width, such as 0008 and 0009, come out in number order.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace zoraz::test
