#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QStringList>

// An indexed list of pictures of one size, as the window designs number
// them. Each entry names an SVG picture of the resources.
class TImageList
{
public:
    TImageList(const QSize &size, const QStringList &pictures)
        : m_size(size)
        , m_pictures(pictures)
    {
    }

    QSize size() const { return m_size; }
    int count() const { return int(m_pictures.size()); }
    QString pictureName(int index) const { return m_pictures.value(index); }
    QIcon icon(int index) const;
    QPixmap pixmap(int index, qreal devicePixelRatio = 1.0) const;

private:
    QSize m_size;
    QStringList m_pictures;
};
