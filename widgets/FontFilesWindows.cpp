#include "FontFiles.h"

// Windows has the designs' faces (Tahoma, Segoe UI, Trebuchet MS, Microsoft
// Sans Serif behind MS Sans Serif) in its own catalogue.
QStringList extraFontFiles()
{
    return {};
}
