#include "FileStamp.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace Ini {

FileStamp FileStamp::of(const QString &fileName)
{
    // QFileInfo gives the times only as local QDateTime, whose time-zone
    // conversion costs more than the stat itself.
    struct stat st;
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileStamp{} : FileStamp{ FileState::Unreadable };
    if (!S_ISREG(st.st_mode))
        return { FileState::Unreadable };
    return { FileState::Present, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
        qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec, quint64(st.st_dev), quint64(st.st_ino) };
}

} // namespace Ini
