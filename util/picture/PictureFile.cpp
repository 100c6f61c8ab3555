#include "PictureFile.h"

#include "VelmoError.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>

using namespace Qt::StringLiterals;

void PictureFile::loadFromData(const QByteArray &bytes)
{
    if (bytes.isEmpty()) {
        clear();
        return;
    }
    QByteArray source = bytes; // QBuffer wants a non-const array; this copy shares the data
    QBuffer buffer(&source);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The bytes alone tell the format; a memory buffer has no file name that
    // could suggest one.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        throw VelmoError(u"Unsupported stream format"_s);
    // Qt's SVG reader lays out text with the font database, which ends the
    // process when there is no GUI application object. Refuse instead.
    if (format.startsWith("svg") && !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw VelmoError(u"Unsupported stream format: SVG pictures are read only by a program with windows"_s);
    QImage image = reader.read();
    if (image.isNull())
        throw VelmoError(reader.errorString());

    m_format = format;
    m_data = bytes;
    m_image = std::move(image);
}

void PictureFile::clear() noexcept
{
    m_format.clear();
    m_data.clear();
    m_image = QImage();
}
