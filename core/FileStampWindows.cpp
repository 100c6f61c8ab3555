#include "FileStamp.h"

#include <QDir>
#include <QFile>

#include <windows.h>

namespace {

qint64 ticks(LARGE_INTEGER t)
{
    return t.QuadPart; // 100 ns units since 1601
}

struct Handle
{
    HANDLE h;
    ~Handle()
    {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
};

} // namespace

namespace Ini {

FileStamp FileStamp::of(const QString &fileName)
{
    // Opening for attributes only: no read access needed, and every sharing
    // mode, so another program's open file is no obstacle. The backup flag
    // lets a folder open too, so that it is told apart from a missing file.
    const QString native = QDir::toNativeSeparators(fileName);
    const Handle file{ CreateFileW(reinterpret_cast<const wchar_t *>(native.utf16()), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
        nullptr) };
    if (file.h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileStamp{}
                                                                              : FileStamp{ FileState::Unreadable };
    }
    BY_HANDLE_FILE_INFORMATION info;
    FILE_BASIC_INFO basic;
    if (!GetFileInformationByHandle(file.h, &info)
        || !GetFileInformationByHandleEx(file.h, FileBasicInfo, &basic, sizeof basic))
        return { FileState::Unreadable };
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return { FileState::Unreadable };
    return { FileState::Present, qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow),
        ticks(basic.LastWriteTime), ticks(basic.ChangeTime), quint64(info.dwVolumeSerialNumber),
        (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow };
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
