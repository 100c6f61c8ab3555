#pragma once

#include <QBrush>
#include <QRgb>
#include <QWidget>

// What the parts of the colour picker paint with.

// Stores a new value of what `widget` shows, and repaints it if it changed.
template <typename T> void repaintOnChange(QWidget *widget, T &shown, const T &value)
{
    if (shown == value)
        return;
    shown = value;
    widget->update();
}

// Opacity is shown over a checkerboard, as painting programs do, so that a
// see-through colour does not look like a paler opaque one.
QBrush checkerBrush();

QRgb withAlpha(QRgb rgb, int alpha);
