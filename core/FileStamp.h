#pragma once

#include <QByteArray>
#include <QString>

namespace Ini {

enum class FileState { Missing, Unreadable, Present };

// What identifies one version of a file without reading it again: taken
// before the file is read, so that a change made while it is read shows
// later. Each platform fills it from its own file system call, as exactly as
// that call allows (FileStampPosix.cpp, FileStampWindows.cpp; the build picks
// one).
struct FileStamp
{
    FileState state = FileState::Missing;
    qint64 size = -1;
    qint64 modified = 0; // last write, in the finest unit the system keeps
    qint64 changed = 0; // last change of the file or its attributes
    quint64 volume = 0; // device or volume serial number
    quint64 file = 0; // inode or file index: another program's atomic save makes a new file

    bool operator==(const FileStamp &) const = default;

    static FileStamp of(const QString &fileName);
};

// A file's bytes with the stamp taken just before they were read.
struct FileContent
{
    FileStamp stamp;
    QByteArray bytes;
};

// Each platform reads as cheaply as it can (FileStampPosix.cpp,
// FileStampWindows.cpp): a missing file gives the state Missing, one that
// cannot be read (or is no regular file) Unreadable, both with no bytes.
FileContent readFile(const QString &fileName);

} // namespace Ini
