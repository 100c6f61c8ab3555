/*
 * Out-of-range indexes give an empty icon or pixmap; otherwise the named picture is rendered at
 * the list's size and the given device pixel ratio.
 */
#include "ImageList.h"

#include "DesignPictures.h"

QIcon TImageList::icon(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return pictureIcon(m_pictures.at(index));
}

QPixmap TImageList::pixmap(int index, qreal devicePixelRatio) const
{
    if (index < 0 || index >= count())
        return {};
    return renderPicture(m_pictures.at(index), m_size, devicePixelRatio);
}
