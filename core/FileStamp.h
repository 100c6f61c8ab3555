#pragma once

#include <QByteArray>
#include <QString>

namespace Ini {

enum class FileState { Missing, Unreadable, Present };

// What identifies one version of a file without reading it again. Taken
// before the file is read, so a change made while it is read shows later.
struct FileStamp
{
    FileState state = FileState::Missing;
    qint64 size = -1;
    qint64 modified = 0; // nanoseconds where the system has them
    qint64 changed = 0;
    quint64 inode = 0; // another program's atomic save makes a new file

    bool operator==(const FileStamp &) const = default;

    static FileStamp of(const QString &fileName);
};

// A file's bytes with the stamp taken just before they were read.
struct FileContent
{
    FileStamp stamp;
    QByteArray bytes;
};

FileContent readFile(const QString &fileName);

} // namespace Ini
