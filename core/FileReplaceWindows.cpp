#include "FileReplace.h"

// For now the portable replace: a new file beside the old, renamed over it.

#include "FileWriteError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

FileWriteError::Cause causeOf(const QString &fileName, const QSaveFile &file)
{
    using enum FileWriteError::Cause;
    const QFileInfo info(fileName);
    if (!info.absoluteDir().exists())
        return FolderMissing;
    if (info.exists() && !info.isFile())
        return NotAFile;
    if (file.error() == QFileDevice::ResourceError)
        return DiskFull;
    if (file.error() == QFileDevice::OpenError || file.error() == QFileDevice::PermissionsError)
        return AccessDenied;
    return Unknown;
}

} // namespace

namespace FileReplace {

Method replace(const QString &fileName, const QByteArray &bytes)
{
    const QFileInfo before(fileName);
    const bool existed = before.exists();
    QSaveFile file(fileName);
    // The new content replaces the file in one step where the folder lets us
    // create the replacement beside it. Where it does not but the file itself
    // is writable (a protected folder), it is written in place, as the
    // platform's own profile functions do: not atomic, but saved.
    Method method = Method::Replaced;
    if (!file.open(QIODevice::WriteOnly)) {
        if (!existed || !before.isFile() || !before.isWritable())
            throw FileWriteError(fileName, causeOf(fileName, file));
        file.setDirectWriteFallback(true);
        if (!file.open(QIODevice::WriteOnly))
            throw FileWriteError(fileName, causeOf(fileName, file));
        method = Method::InPlace;
    }
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw FileWriteError(fileName, causeOf(fileName, file));
    return method;
}

} // namespace FileReplace
