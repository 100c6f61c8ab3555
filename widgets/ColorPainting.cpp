/*
 * Builds a 12-pixel tile of white and light-grey 6-pixel squares once, on first use, and replaces
 * a colour's alpha byte.
 */
#include "ColorPainting.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>

QBrush checkerBrush()
{
    static const QPixmap tile = [] {
        QPixmap pixmap(12, 12);
        pixmap.fill(Qt::white);
        QPainter p(&pixmap);
        p.fillRect(0, 0, 6, 6, QColor(0xCC, 0xCC, 0xCC));
        p.fillRect(6, 6, 6, 6, QColor(0xCC, 0xCC, 0xCC));
        return pixmap;
    }();
    return QBrush(tile);
}

QRgb withAlpha(QRgb rgb, int alpha)
{
    return qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), alpha);
}
