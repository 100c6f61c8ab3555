/*
 * Paints the picker's sample inside a 1-pixel frame. The left half of the inner area shows the
 * colour without its opacity, and the right half lays it over a checkerboard so that translucency
 * shows.
 */
#include "ColorPreview.h"

#include "ColorPainting.h"

#include <QColor>
#include <QPainter>

TColorPreview::TColorPreview(QWidget *parent)
    : QWidget(parent)
{
}

void TColorPreview::setRgba(QRgb rgba)
{
    repaintOnChange(this, m_rgba, rgba);
}

void TColorPreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect area = rect().adjusted(1, 1, -1, -1);
    // With an odd width the right half gets the extra pixel: a 41-pixel inner area splits into 20
    // and 21.
    const int half = area.width() / 2;
    const QRect solid(area.left(), area.top(), half, area.height());
    const QRect clear(area.left() + half, area.top(), area.width() - half, area.height());
    p.fillRect(solid, QColor::fromRgb(withAlpha(m_rgba, 255)));
    p.fillRect(clear, checkerBrush());
    p.fillRect(clear, QColor::fromRgba(m_rgba));
    p.setPen(palette().color(QPalette::Mid));
    // The rectangle is shrunk by one because a 1-pixel outline extends one pixel past the right
    // and bottom of its rectangle.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
