#pragma once

// The new content of an INI file, rendered from its index and the writes
// staged on it.

#include <QByteArray>

namespace Ini {

class Index;

// Untouched stretches are copied straight from the bytes as read; written
// lines are encoded as the file is (Windows-1252, or UTF-16LE after its
// byte-order mark). A staged value replaces the value of its line and keeps
// the name as the file spells it; new keys go after the last line of their
// section that is not blank, new sections at the end of the file.
QByteArray render(const Index &index);

} // namespace Ini
