/*
 * Maps Windows-1252 bytes to characters and back through one table covering 0x80-0x9F. Everything
 * else is Latin-1 and passes through as its own number.
 */
#include "Windows1252.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr char16_t Undefined = 0;

// 0x80-0x9F; Undefined marks the bytes the code page leaves out.
constexpr std::array<char16_t, 32> High = {
    0x20AC, Undefined, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, Undefined, 0x017D, Undefined, // 88-8F
    Undefined, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, Undefined, 0x017E, 0x0178, // 98-9F
};

// The defined characters of 0x80-0x9F, sorted, for writing.
constexpr auto ByCharacter = [] {
    // 27 is the 32 table bytes less the 5 undefined ones. Sorting by character lets fromUnicode
    // use a binary search.
    std::array<std::pair<char16_t, uchar>, 27> pairs{};
    size_t n = 0;
    for (size_t i = 0; i < High.size(); ++i) {
        if (High[i] != Undefined)
            pairs[n++] = { High[i], static_cast<uchar>(0x80 + i) };
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}();

} // namespace

namespace Windows1252 {

bool isUndefined(uchar byte)
{
    return byte >= 0x80 && byte < 0xA0 && High[byte - 0x80] == Undefined;
}

char16_t toUnicode(uchar byte)
{
    if (byte < 0x80 || byte >= 0xA0 || isUndefined(byte))
        return byte;
    return High[byte - 0x80];
}

int fromUnicode(char16_t c)
{
    // A code point in 0x80-0x9F has no byte of its own and maps only through the table, for
    // example U+20AC to 0x80; the five undefined control characters give -1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    const auto it = std::lower_bound(ByCharacter.begin(), ByCharacter.end(), std::pair<char16_t, uchar>(c, 0));
    return (it != ByCharacter.end() && it->first == c) ? it->second : -1;
}

} // namespace Windows1252
