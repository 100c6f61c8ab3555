#include "FileReplace.h"

#include "FileWriteError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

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
    // QSaveFile refuses a file the user may not write with a plain write
    // error, before it tries anything.
    if (file.error() == QFileDevice::OpenError || file.error() == QFileDevice::PermissionsError
        || (info.exists() && !info.isWritable()))
        return AccessDenied;
    return Unknown;
}

std::optional<struct stat> statOf(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info;
}

// The replacement gets the owner, group and mode of the file it replaces.
// Root (Ansible's become) may give it any owner. An ordinary user can give it
// only their own and their groups; rather than leave the terminal's user a
// file that they may no longer be able to read, the save is refused.
bool takeOver(const QSaveFile &replacement, const struct stat &old)
{
    const int fd = replacement.handle();
    struct stat now
    {
    };
    if (fd < 0 || ::fstat(fd, &now) != 0)
        return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    // After the owner: a change of owner may clear the set-id bits.
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// A file that root creates in a folder of the terminal's user goes to that
// user, as it would have had they saved it themselves.
void giveToFolderOwner(const QSaveFile &created, const QString &fileName)
{
    if (::geteuid() != 0)
        return;
    const std::optional<struct stat> folder = statOf(QFileInfo(fileName).absolutePath());
    if (folder && (folder->st_uid != 0 || folder->st_gid != 0))
        (void)::fchown(created.handle(), folder->st_uid, folder->st_gid);
}

} // namespace

namespace FileReplace {

Method replace(const QString &fileName, const QByteArray &bytes)
{
    const QFileInfo before(fileName);
    const std::optional<struct stat> old = statOf(fileName);
    const bool existed = old.has_value();
    QSaveFile file(fileName);
    // The new content replaces the file in one step where the folder lets us
    // create the replacement beside it. Where it does not but the file itself
    // is writable (a protected folder), it is written in place, as the
    // platform's own profile functions do: not atomic, but saved, and the
    // file keeps its owner and mode.
    Method method = Method::Replaced;
    if (!file.open(QIODevice::WriteOnly)) {
        if (!existed || !before.isFile() || !before.isWritable())
            throw FileWriteError(fileName, causeOf(fileName, file));
        file.setDirectWriteFallback(true);
        if (!file.open(QIODevice::WriteOnly))
            throw FileWriteError(fileName, causeOf(fileName, file));
        method = Method::InPlace;
    }
    if (method == Method::Replaced) {
        if (!existed)
            giveToFolderOwner(file, fileName);
        else if (!takeOver(file, *old))
            throw FileWriteError(fileName, FileWriteError::Cause::OwnerNotKept);
    }
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw FileWriteError(fileName, causeOf(fileName, file));
    return method;
}

} // namespace FileReplace
