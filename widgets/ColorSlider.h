#pragma once

#include <QAbstractSlider>
#include <QGradient>

// A vertical slider drawn as a colour ramp, minimum at the bottom. Keys,
// wheel and range come from QAbstractSlider, and so does its accessible
// value interface.
class TColorSlider final : public QAbstractSlider
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TColorSlider)

public:
    TColorSlider(bool checkered, QWidget *parent);

    void setStops(const QGradientStops &stops);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    static constexpr int ArrowWidth = 6;
    static constexpr int EndInset = 6; // lines the bar up with the gamut's frame

    QRect barRect() const { return rect().adjusted(ArrowWidth, EndInset, -ArrowWidth, -EndInset); }
    int yOf(int value) const;
    int valueAt(qreal y) const;

    bool m_checkered;
    QGradientStops m_stops;
};
