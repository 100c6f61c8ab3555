#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QPushButton;
class QWidget;
class TPanel;

// The design's coloured button: a panel of the button's colour with a 1-pixel
// raised edge, filled by a flat button with a bold white caption that never
// takes the keyboard focus and is never a default button.
struct ColouredButton
{
    TPanel *panel;
    QPushButton *button;
};

struct ColouredButtonRow
{
    QString panelName;
    QString buttonName;
    QString caption;
    QColor colour;
    QRect geometry; // of the panel, within its parent
    QString face;
    int pixelSize;
};

ColouredButton colouredButton(QWidget *parent, const ColouredButtonRow &row);
