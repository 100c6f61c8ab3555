#pragma once

#include <QImage>
#include <QWidget>

// The colour picker's hue x saturation area: hue left to right (0-360
// degrees), saturation bottom to top, at the lightness where every hue is at
// its purest.
class TColorGamut final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TColorGamut)

public:
    explicit TColorGamut(QWidget *parent);

    void setPosition(double hue, double saturation);

Q_SIGNALS:
    void edited(double hue, double saturation);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The margin keeps the whole marker in sight at the edges of the gamut.
    static constexpr int Margin = 7;

    QRect inner() const { return rect().adjusted(Margin, Margin, -Margin, -Margin); }
    QPointF pointOf(double hue, double saturation) const;
    void pick(QPointF pos);
    static QImage renderGamut(QSize pixels, qreal dpr);

    double m_hue = 0.0;
    double m_saturation = 1.0;
    bool m_dragging = false;
    QImage m_image;
};
