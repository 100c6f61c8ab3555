#pragma once

#include <QtGlobal>

// Windows-1252, the code page of the terminal's 8-bit INI files, as one fixed
// table: the same on every platform, whatever converters the system offers.
// Bytes 0x00-0x7F and 0xA0-0xFF are Latin-1; 0x80-0x9F hold the table below.
// Five bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) are undefined: they read as the
// control character of the same number, as Windows reads them, but no
// character is written as one of them.
namespace Windows1252 {

// The character a byte reads as.
char16_t toUnicode(uchar byte);

// The byte of a character, or -1 when Windows-1252 has none for it.
int fromUnicode(char16_t c);

// Whether the byte is one of the five that Windows-1252 leaves undefined.
bool isUndefined(uchar byte);

} // namespace Windows1252
