/*
 * A vertical slider that takes its range and value from QAbstractSlider and paints a gradient bar
 * between two arrow markers. yOf and valueAt map values and pixel rows in opposite directions over
 * the same bar, so the arrows land where a drag puts them. While the mouse holds the slider, the
 * slider is marked down, so QAbstractSlider's tracking decides when the value follows the
 * position.
 */
#include "ColorSlider.h"

#include "ColorPainting.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

TColorSlider::TColorSlider(bool checkered, QWidget *parent)
    : QAbstractSlider(parent)
    , m_checkered(checkered)
{
    setOrientation(Qt::Vertical);
    setFocusPolicy(Qt::StrongFocus);
}

void TColorSlider::setStops(const QGradientStops &stops)
{
    repaintOnChange(this, m_stops, stops);
}

void TColorSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect bar = barRect();
    // The checkerboard goes under the ramp, so translucent stops show it through.
    if (m_checkered)
        p.fillRect(bar, checkerBrush());
    // The gradient runs upward, so stop 0 sits at the minimum end.
    QLinearGradient ramp(bar.bottomLeft(), bar.topLeft());
    ramp.setStops(m_stops);
    p.fillRect(bar, ramp);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(bar.adjusted(0, 0, -1, -1));

    const int y = yOf(sliderPosition());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(hasFocus() ? QPalette::Highlight : QPalette::WindowText));
    const qreal right = width();
    // The tips sit at y + 0.5, the centre of pixel row y.
    const QPointF leftArrow[] = { { 0.0, y - 5.0 }, { ArrowWidth, y + 0.5 }, { 0.0, y + 6.0 } };
    const QPointF rightArrow[] = { { right, y - 5.0 }, { right - ArrowWidth, y + 0.5 }, { right, y + 6.0 } };
    p.drawPolygon(leftArrow, 3);
    p.drawPolygon(rightArrow, 3);

    if (hasFocus()) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(bar.adjusted(-2, -2, 1, 1));
    }
}

void TColorSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractSlider::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    // The slider is marked down before the position changes, so QAbstractSlider treats the move as
    // a drag.
    setSliderDown(true);
    setSliderPosition(valueAt(event->position().y()));
}

void TColorSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (isSliderDown())
        setSliderPosition(valueAt(event->position().y()));
}

void TColorSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isSliderDown()) {
        setSliderPosition(valueAt(event->position().y()));
        setSliderDown(false);
    }
}

int TColorSlider::yOf(int value) const
{
    const QRect bar = barRect();
    const int span = std::max(1, maximum() - minimum());
    // For a range of 0 to 255 on a 256-row bar, value 128 lands 128 rows above the bottom. max(1,
    // …) avoids a division by zero when minimum equals maximum.
    return bar.bottom() - int(std::lround(double(value - minimum()) * (bar.height() - 1) / span));
}

int TColorSlider::valueAt(qreal y) const
{
    const QRect bar = barRect();
    const double fraction = (bar.bottom() - y) / std::max(1, bar.height() - 1);
    // Rows above or below the bar give fractions outside 0..1, and clamp pins them to the ends.
    // For example, 10 rows below the bottom gives the minimum.
    return std::clamp(minimum() + int(std::lround(fraction * (maximum() - minimum()))), minimum(), maximum());
}
