#include "DesignPictures.h"

#include <QPainter>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

QString picturePath(const QString &name)
{
    return u":/pictures/%1.svg"_s.arg(name);
}

QPixmap renderPicture(const QString &name, const QSize &size, qreal devicePixelRatio)
{
    QSvgRenderer renderer(picturePath(name));
    if (!renderer.isValid())
        return {};
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QIcon pictureIcon(const QString &name)
{
    return QIcon(picturePath(name));
}
