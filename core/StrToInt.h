#pragma once

#include <QString>

// Text to 32-bit integer, as the terminal's runtime converts it: optional
// leading spaces, an optional sign, then decimal digits or hexadecimal digits
// after "$", "x" or "0x". Decimal must fit a signed 32-bit integer; hexadecimal
// takes up to 32 bits as two's complement ("$FFFFFFFF" is -1).
// Throws VelmoError("'<text>' is not a valid integer value") otherwise.
int StrToInt(const QString &text);

// The same conversion without the error: false when the text does not convert.
bool TryStrToInt(const QString &text, int &value);
