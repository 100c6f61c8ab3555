#include "FontFiles.h"

using namespace Qt::StringLiterals;

// Debian's fonts-wine ships look-alikes of Tahoma and MS Sans Serif in a
// folder fontconfig does not scan; registering Tahoma keeps the designs'
// metrics close to the original face. Two of its files are left out: its MS
// Sans Serif holds bitmaps of one size only (13 px), which can follow neither
// the designs' 11 and 19 px nor a scaled screen, so a substitute serves; and
// its Tahoma Bold is drawn as thin as the regular face, while Qt's emboldened
// regular face reads as bold.
QStringList extraFontFiles()
{
    return { u"/usr/share/wine/fonts/tahoma.ttf"_s };
}
