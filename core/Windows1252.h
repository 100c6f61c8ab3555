#pragma once

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <utility>

// Windows-1252 as Qt's own converter defines it, turned once into a table so
// that the INI parser can decode single names and values cheaply.
class Windows1252
{
public:
    // Throws VelmoError when the system offers no Windows-1252 conversion.
    static const Windows1252 &instance();

    char16_t toUnicode(uchar byte) const { return m_toUnicode[byte]; }

    // The byte of a character, or -1 when Windows-1252 has none.
    int fromUnicode(char16_t c) const
    {
        if (c < 0x80)
            return c;
        const auto it = std::lower_bound(m_high.begin(), m_high.end(), std::pair<char16_t, uchar>(c, 0));
        return (it != m_high.end() && it->first == c) ? it->second : -1;
    }

private:
    Windows1252();

    std::array<char16_t, 256> m_toUnicode{};
    std::array<std::pair<char16_t, uchar>, 128> m_high{}; // sorted by character
    bool m_valid = false;
};
