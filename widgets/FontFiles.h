#pragma once

#include <QStringList>

// Font files of the system that its font catalogue does not list but the
// designs want registered (FontFilesPosix.cpp, FontFilesWindows.cpp; the
// build picks one).
QStringList extraFontFiles();
