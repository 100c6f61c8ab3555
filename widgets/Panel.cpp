/*
 * The panel's colour lives in the palette's Window role and is filled by Qt's automatic
 * background, so paintEvent only adds the bevel on top.
 */
#include "Panel.h"

#include "DesignFont.h"

#include <QPainter>

TPanel::TPanel(const QString &name, QWidget *parent, const QColor &color, Edge edge)
    : QWidget(parent)
    , m_edge(edge)
{
    setObjectName(name);
    // An invalid colour, which is the default, leaves the automatic fill off, so the parent shows
    // through.
    if (color.isValid())
        setColor(color);
}

QColor TPanel::color() const
{
    return palette().color(QPalette::Window);
}

void TPanel::setColor(const QColor &color)
{
    setDesignColours(this, { { QPalette::Window, color } });
    setAutoFillBackground(true);
}

void TPanel::paintEvent(QPaintEvent *)
{
    if (m_edge != Edge::Raised)
        return;
    QPainter painter(this);
    // right and bottom are the last pixel column and row.
    const int right = width() - 1;
    const int bottom = height() - 1;
    painter.setPen(clWhite);
    painter.drawLine(0, 0, right, 0);
    painter.drawLine(0, 0, 0, bottom);
    // The grey lines are drawn after the white ones, so the top-right and bottom-left corner
    // pixels end up grey.
    painter.setPen(QColor(0xA0, 0xA0, 0xA0));
    painter.drawLine(0, bottom, right, bottom);
    painter.drawLine(right, 0, right, bottom);
}
