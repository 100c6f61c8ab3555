/*
 * Builds the design's coloured button as a raised panel at the row's geometry, holding a flat
 * button that shows the panel's colour and leaves the bevel visible.
 */
#include "ColouredButton.h"

#include "DesignFont.h"
#include "Panel.h"

#include <QPushButton>

ColouredButton colouredButton(QWidget *parent, const ColouredButtonRow &row)
{
    auto *panel = new TPanel(row.panelName, parent, row.colour, TPanel::Edge::Raised);
    panel->setGeometry(row.geometry);

    auto *button = new QPushButton(row.caption, panel);
    button->setObjectName(row.buttonName);
    // The 1-pixel inset keeps the bevel uncovered: a 100 x 30 panel gets a 98 x 28 button at (1,
    // 1).
    button->setGeometry(1, 1, row.geometry.width() - 2, row.geometry.height() - 2);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(designFont(row.face, row.pixelSize, true));
    setDesignColours(button, { { QPalette::ButtonText, clWhite } });
    return { panel, button };
}
