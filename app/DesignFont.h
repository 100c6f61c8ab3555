#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// The designs give faces by their Windows names and sizes in pixels; the
// substitutes installed at start-up stand in where a face is missing.
inline QFont designFont(const QString &family, int pixelSize, bool bold = false, bool italic = false)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// The designs' fixed colours.
inline constexpr QColor clBlack(0x00, 0x00, 0x00);
inline constexpr QColor clSilver(0xC0, 0xC0, 0xC0);
