#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The pictures of the window designs: SVG files drawn for the editor and
// compiled into it (resources/pictures/), named without the extension.

// Pictures live in the resources as ":/pictures/<name>.svg".
QString picturePath(const QString &name);

// Renders a picture at a size in device-independent pixels, sharp for the
// given device pixel ratio. An unknown name gives a null pixmap.
QPixmap renderPicture(const QString &name, const QSize &size, qreal devicePixelRatio = 1.0);

// An icon that draws the picture at whatever size it is shown; the picture is
// read when the icon is first drawn.
QIcon pictureIcon(const QString &name);
