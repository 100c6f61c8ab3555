/*
 * Stamps the file, then reads it whole through QFile; the stamp comes back with no bytes unless
 * the file is present.
 */
#include "FileStamp.h"

#include <QFile>

namespace Ini {

FileContent readFile(const QString &fileName)
{
    FileContent content{ FileStamp::of(fileName), {} };
    if (content.stamp.state != FileState::Present)
        return content;
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly))
        content.bytes = file.readAll();
    // A failed open or read discards the stamp too, leaving only the state Unreadable.
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
        return { { FileState::Unreadable }, {} };
    return content;
}

} // namespace Ini
