// Little-endian bytes in and out, field by field: how the reminders' data files are read and
// written, so no C++ struct layout (8-byte pointers, padding) ever reaches the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zoraz::reminders {

// Appends fields to a growing byte string.
class ByteWriter {
public:
    void U8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void Zeros(size_t n) { bytes_.append(n, '\0'); }
    // The characters and one zero byte.
    void Text(std::string_view text)
    {
        bytes_.append(text);
        U8(0);
    }

    const std::string& Bytes() const { return bytes_; }
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Reads fields from a byte range without ever reading past its end: every read says whether
// the bytes were there.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t Remaining() const { return bytes_.size() - pos_; }
    size_t Position() const { return pos_; }

    bool U8(uint8_t* v)
    {
        if (Remaining() < 1)
            return false;
        *v = bytes_[pos_++];
        return true;
    }
    bool U32(uint32_t* v)
    {
        if (Remaining() < 4)
            return false;
        uint32_t x = 0;
        for (int i = 0; i < 4; ++i)
            x |= static_cast<uint32_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += 4;
        *v = x;
        return true;
    }
    bool Skip(size_t n)
    {
        if (Remaining() < n)
            return false;
        pos_ += n;
        return true;
    }
    // A text stored as `length` characters and a terminator byte. The text ends at its first
    // zero byte, so a stray zero inside shortens it and a missing terminator cannot run past
    // the length.
    bool Text(uint64_t length, std::string* text)
    {
        if (length >= Remaining())  // length + 1 bytes must be present
            return false;
        const char* start = reinterpret_cast<const char*>(bytes_.data() + pos_);
        std::string_view chars(start, static_cast<size_t>(length));
        *text = std::string(chars.substr(0, chars.find('\0')));
        pos_ += static_cast<size_t>(length) + 1;
        return true;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

}  // namespace zoraz::reminders
