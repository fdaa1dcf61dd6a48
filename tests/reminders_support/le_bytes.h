// LeBytes: data files written by hand in a test, field by field, little-endian, exactly as the
// documented layout lists them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace remindertest {

class LeBytes {
public:
    LeBytes& U8(uint8_t v)
    {
        bytes_.push_back(static_cast<char>(v));
        return *this;
    }
    LeBytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            U8(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    LeBytes& Fill(size_t n, uint8_t v)
    {
        bytes_.append(n, static_cast<char>(v));
        return *this;
    }
    // The characters and a terminating zero byte.
    LeBytes& Text(std::string_view text)
    {
        bytes_.append(text);
        return U8(0);
    }
    LeBytes& Raw(std::string_view bytes)
    {
        bytes_.append(bytes);
        return *this;
    }

    const std::string& Str() const { return bytes_; }
    operator const std::string&() const { return bytes_; }

private:
    std::string bytes_;
};

inline std::span<const uint8_t> AsBytes(const std::string& s)
{
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace remindertest
