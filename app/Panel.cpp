/*
 * Names the widget and, only when the given colour is valid, fills its background with that colour
 * through its palette.
 */
#include "Panel.h"

TPanel::TPanel(const QString &name, QWidget *parent, const QColor &color)
    : QWidget(parent)
{
    setObjectName(name);
    if (color.isValid())
        setColor(color);
}

QColor TPanel::color() const
{
    return palette().color(QPalette::Window);
}

void TPanel::setColor(const QColor &color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
    // Without auto-fill the palette's Window colour is never painted.
    setAutoFillBackground(true);
}
