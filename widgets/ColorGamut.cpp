/*
 * Draws the picker's hue and saturation field, with a ring marking the current point, and turns
 * clicks, drags and arrow keys into edited signals. Input never moves the marker itself: the owner
 * answers edited by calling setPosition, which stores the point and repaints. The field is
 * rendered into m_image at device pixels, and rendered again only when that pixel size changes.
 */
#include "ColorGamut.h"

#include <QColor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

TColorGamut::TColorGamut(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
}

void TColorGamut::setPosition(double hue, double saturation)
{
    if (hue == m_hue && saturation == m_saturation)
        return;
    m_hue = hue;
    m_saturation = saturation;
    update();
}

void TColorGamut::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect area = inner();
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(area.size()) * dpr).toSize();
    // The image is rebuilt only when the inner area's size in device pixels changes; otherwise
    // each paint reuses it.
    if (m_image.size() != pixels)
        m_image = renderGamut(pixels, dpr);
    p.drawImage(area.topLeft(), m_image);

    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(area.adjusted(-1, -1, 0, 0));

    // Two rings, dark and light, stay visible on every hue.
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF mark = pointOf(m_hue, m_saturation);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 1.5));
    p.drawEllipse(mark, 6.0, 6.0);
    p.setPen(QPen(Qt::white, 1.5));
    p.drawEllipse(mark, 4.5, 4.5);

    if (hasFocus()) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRect(area.adjusted(-3, -3, 2, 2));
    }
}

void TColorGamut::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragging = true;
    pick(event->position());
}

void TColorGamut::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        pick(event->position());
}

void TColorGamut::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_dragging) {
        pick(event->position());
        m_dragging = false;
    }
}

void TColorGamut::keyPressEvent(QKeyEvent *event)
{
    // Shift makes arrow steps ten times larger; Page Up and Page Down always step saturation by
    // 10.
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    // Whole degrees and percents, so keys land on the values the
    // editors show.
    double hue = std::round(m_hue);
    double saturation = std::round(m_saturation * 100.0);
    switch (event->key()) {
    case Qt::Key_Left:
        hue -= step;
        break;
    case Qt::Key_Right:
        hue += step;
        break;
    case Qt::Key_Up:
        saturation += step;
        break;
    case Qt::Key_Down:
        saturation -= step;
        break;
    case Qt::Key_PageUp:
        saturation += 10;
        break;
    case Qt::Key_PageDown:
        saturation -= 10;
        break;
    case Qt::Key_Home:
        hue = 0;
        break;
    case Qt::Key_End:
        hue = 359;
        break;
    default:
        return QWidget::keyPressEvent(event);
    }
    // Hue is clamped, not wrapped, so Left at 0 stays at 0.
    Q_EMIT edited(std::clamp(hue, 0.0, 359.0), std::clamp(saturation, 0.0, 100.0) / 100.0);
}

void TColorGamut::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void TColorGamut::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

QPointF TColorGamut::pointOf(double hue, double saturation) const
{
    const QRect area = inner();
    // Saturation 1 falls on the top row and 0 on the bottom row, hence height - 1.
    return { area.left() + hue / 360.0 * area.width(), area.top() + (1.0 - saturation) * (area.height() - 1) };
}

void TColorGamut::pick(QPointF pos)
{
    const QRect area = inner();
    // The inverse of pointOf, clamped to the area. At the picker's 226 x 318 size the area is 212
    // x 304, so the rightmost column gives 211 * 360 / 212, about 358.3, and the bottom row gives
    // saturation 0.
    const double x = std::clamp(pos.x() - area.left(), 0.0, area.width() - 1.0);
    const double y = std::clamp(pos.y() - area.top(), 0.0, area.height() - 1.0);
    Q_EMIT edited(x * 360.0 / area.width(), 1.0 - y / (area.height() - 1));
}

QImage TColorGamut::renderGamut(QSize pixels, qreal dpr)
{
    QImage image(pixels, QImage::Format_RGB32);
    const int w = pixels.width();
    const int h = pixels.height();
    for (int y = 0; y < h; ++y) {
        // A single-row image is drawn at full saturation, which avoids dividing by zero.
        const double saturation = h > 1 ? 1.0 - double(y) / (h - 1) : 1.0;
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = QColor::fromHslF(float((x + 0.5) / w), float(saturation), 0.5f).rgb();
    }
    // Tagging the ratio makes drawImage paint the image at the area's logical size.
    image.setDevicePixelRatio(dpr);
    return image;
}
