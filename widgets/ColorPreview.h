#pragma once

#include <QRgb>
#include <QWidget>

// The colour picker's sample: the colour as it is (right, over the
// checkerboard) and without its opacity (left).
class TColorPreview final : public QWidget
{
    Q_DISABLE_COPY_MOVE(TColorPreview)

public:
    explicit TColorPreview(QWidget *parent);

    void setRgba(QRgb rgba);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QRgb m_rgba = 0;
};
