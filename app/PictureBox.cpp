/*
 * Loads the SVG once at construction from the picture's path, then renders it at the stored
 * picture size from the top-left corner on every paint.
 */
#include "PictureBox.h"

#include "DesignPictures.h"

#include <QPainter>
#include <QSvgRenderer>

TPictureBox::TPictureBox(const QString &name, const QString &picture, const QSize &pictureSize, QWidget *parent)
    : QWidget(parent)
    , m_picture(picture)
    , m_pictureSize(pictureSize)
    , m_renderer(new QSvgRenderer(picturePath(picture), this))
{
    setObjectName(name);
}

void TPictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A picture larger than the box stays inside it.
    painter.setClipRect(rect());
    m_renderer->render(&painter, QRectF(QPointF(0, 0), QSizeF(m_pictureSize)));
}
