#pragma once

#include "Fonts.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <utility>

// The designs give faces by their Windows names and sizes in pixels; the
// substitutes installed at start-up (Fonts.h) stand in where a face is missing.
inline QFont designFont(const QString &family, int pixelSize, bool bold = false, bool italic = false)
{
    QFont font(designFace(family));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// The designs' fixed colours.
inline constexpr QColor clBlack(0x00, 0x00, 0x00);
inline constexpr QColor clSilver(0xC0, 0xC0, 0xC0);
inline constexpr QColor clWhite(0xFF, 0xFF, 0xFF);

// Sets fixed colours of a widget's palette, so that a design's colours do not
// follow the desktop's theme.
inline void setDesignColours(QWidget *widget, std::initializer_list<std::pair<QPalette::ColorRole, QColor>> colours)
{
    QPalette palette = widget->palette();
    for (const auto &[role, colour] : colours)
        palette.setColor(role, colour);
    widget->setPalette(palette);
}
