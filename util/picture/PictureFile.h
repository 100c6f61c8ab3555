#pragma once

#include <QByteArray>
#include <QImage>

// One picture file held in memory, of any format Qt's image readers know
// (BMP, PNG, JPEG, GIF, ICO, ...), with the graphic read from it; or none.
// It keeps the bytes of the file it was loaded from, so that it writes back
// the same file in its own format, byte for byte; a BMP stays a BMP and a PNG
// a PNG.
class PictureFile final
{
public:
    PictureFile() = default;

    // Holds no graphic; writes nothing.
    bool isEmpty() const noexcept { return m_data.isEmpty(); }

    // The file format as Qt's image readers name it ("png", "bmp", "gif"...);
    // empty for an empty picture.
    const QByteArray &format() const noexcept { return m_format; }
    // The bytes of the picture file, exactly as they were loaded.
    const QByteArray &data() const noexcept { return m_data; }
    // The graphic itself (the first frame of an animation).
    const QImage &image() const noexcept { return m_image; }

    // Loads a picture file held in memory; the format comes from its leading
    // bytes. Empty bytes give an empty picture. Throws VelmoError with
    // "Unsupported stream format" when no image reader knows the bytes, or
    // with the reader's error when the file is malformed; the picture then
    // stays as it was.
    void loadFromData(const QByteArray &bytes);

    void clear() noexcept;

private:
    QByteArray m_format;
    QByteArray m_data;
    QImage m_image;
};
