// The files the tests give the programs, and the hexadecimal form that hexfont writes,
// made here independently of the programs' own code.
#ifndef KIT_TEST_SUPPORT_FORMS_H
#define KIT_TEST_SUPPORT_FORMS_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A font segment of type 1 (text) or 2 (binary): marker, type, the length least
// significant octet first, the data.
inline std::string segment(char type, const std::string& data)
{
    const auto n = static_cast<std::uint32_t>(data.size());
    return std::string{'\x80', type, static_cast<char>(n & 0xff), static_cast<char>(n >> 8 & 0xff),
                       static_cast<char>(n >> 16 & 0xff), static_cast<char>(n >> 24)} +
           data;
}

// The segment that ends a font.
inline const std::string font_end = "\x80\x03";

// octets written one by one with "%02x", a line feed after every 30th, the first line
// holding column octets already.
inline std::string hex_lines(const std::string& octets, std::size_t column = 0)
{
    std::string s;
    for (const char c : octets) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(c));
        s += pair;
        if (++column == 30) {
            s += '\n';
            column = 0;
        }
    }
    return s;
}

// Words of a translation table: four octets each, the most significant first.
inline std::string words(const std::vector<std::uint32_t>& list)
{
    std::string s;
    for (const std::uint32_t w : list) {
        for (const int shift : {24, 16, 8, 0})
            s += static_cast<char>(w >> shift & 0xff);
    }
    return s;
}

#endif
