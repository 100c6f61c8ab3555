#include "FileStamp.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Ini {

namespace {

FileStamp stampOf(const struct stat &st)
{
    if (!S_ISREG(st.st_mode))
        return { FileState::Unreadable };
    return { FileState::Present, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
        qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec, quint64(st.st_dev), quint64(st.st_ino) };
}

FileStamp missingOrUnreadable()
{
    return errno == ENOENT || errno == ENOTDIR ? FileStamp{} : FileStamp{ FileState::Unreadable };
}

} // namespace

FileStamp FileStamp::of(const QString &fileName)
{
    // QFileInfo gives the times only as local QDateTime, whose time-zone
    // conversion costs more than the stat itself.
    struct stat st;
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return missingOrUnreadable();
    return stampOf(st);
}

FileContent readFile(const QString &fileName)
{
    // The stamp comes from the open file itself, before it is read: one call
    // fewer than a stat by name, and it describes the very bytes read. A file
    // that is no regular file is opened without waiting (a FIFO would block)
    // and reported unreadable.
    int fd;
    do
        fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return { missingOrUnreadable(), {} };
    FileContent content;
    struct stat st;
    if (::fstat(fd, &st) == 0)
        content.stamp = stampOf(st);
    else
        content.stamp = { FileState::Unreadable };
    if (content.stamp.state == FileState::Present) {
        // As much as the file held when it was stamped, as QFile reads it.
        content.bytes.resize(content.stamp.size);
        qsizetype got = 0;
        while (got < content.bytes.size()) {
            const ssize_t n = ::read(fd, content.bytes.data() + got, size_t(content.bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                content = { { FileState::Unreadable }, {} };
                break;
            }
            if (n == 0) {
                content.bytes.truncate(got); // shorter now than when stamped
                break;
            }
            got += n;
        }
    }
    ::close(fd);
    return content;
}

} // namespace Ini
