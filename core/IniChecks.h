#pragma once

#include <QString>

namespace Ini {

// Throws VelmoError with `what`, its %1, %2 and %3 filled with the section,
// the key and the file's name.
[[noreturn]] void refuse(const QString &what, const QString &section, const QString &key, const QString &fileName);

// Refuses (VelmoError, nothing staged) a write whose section, key or value the
// file could not give back as written: line breaks, NULs, "=" in a key, a key
// read as a header, a value longer than the terminal's buffer, and, in an
// 8-bit file, characters Windows-1252 lacks.
void checkWrite(
    const QString &section, const QString &key, const QString &value, bool eightBitFile, const QString &fileName);

} // namespace Ini
