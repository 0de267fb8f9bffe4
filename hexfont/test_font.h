// Segmented fonts made by the tests.
#ifndef HEXFONT_TEST_FONT_H
#define HEXFONT_TEST_FONT_H

#include <cstdint>
#include <string>

// A segment of type 1 or 2 with its length field, least significant octet first.
inline std::string segment(char type, const std::string& data)
{
    const auto n = static_cast<std::uint32_t>(data.size());
    std::string s = {'\x80', type, static_cast<char>(n & 0xff), static_cast<char>(n >> 8 & 0xff),
                     static_cast<char>(n >> 16 & 0xff), static_cast<char>(n >> 24)};
    return s + data;
}

inline const std::string end_segment = "\x80\x03";

#endif
