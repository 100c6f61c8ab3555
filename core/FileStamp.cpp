#include "FileStamp.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#endif

namespace Ini {

FileStamp FileStamp::of(const QString &fileName)
{
#ifdef Q_OS_UNIX
    // QFileInfo gives the times only as local QDateTime, whose time-zone
    // conversion costs more than the stat itself.
    struct stat st;
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileStamp{} : FileStamp{ FileState::Unreadable };
    if (!S_ISREG(st.st_mode))
        return { FileState::Unreadable };
    return { FileState::Present, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
        qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec, quint64(st.st_ino) };
#else
    const QFileInfo info(fileName);
    if (!info.exists())
        return {};
    if (!info.isFile())
        return { FileState::Unreadable };
    return { FileState::Present, info.size(), info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch(),
        info.fileTime(QFileDevice::FileMetadataChangeTime).toMSecsSinceEpoch(), 0 };
#endif
}

FileContent readFile(const QString &fileName)
{
    FileContent content{ FileStamp::of(fileName), {} };
    if (content.stamp.state != FileState::Present)
        return content;
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly))
        content.bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
        return { { FileState::Unreadable }, {} };
    return content;
}

} // namespace Ini
