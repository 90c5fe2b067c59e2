// The characters of Windows-1252 bytes 0x80 to 0x9F; the rest of the byte
// range is ISO 8859-1. Plain C++, so the practice link library shares it.
// The five bytes the code page leaves undefined map to the control
// characters of the same value, as Windows itself maps them.
#pragma once

#include <array>

namespace card {

inline constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace card
