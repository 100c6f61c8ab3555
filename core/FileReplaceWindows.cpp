#include "FileReplace.h"

#include "FileWriteError.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <iterator>
#include <utility>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace {

using Cause = FileWriteError::Cause;

// While another program holds the file (an antivirus scanner, a backup agent,
// a text editor), the save waits in growing steps, about 2 s in all.
constexpr DWORD RetrySteps[] = { 50, 100, 200, 350, 500, 800 };

// What a replaced file keeps of its attributes. The archive bit is set in any
// case: the content changed, so the next backup must take the file.
constexpr DWORD KeptAttributes
    = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

class Handle
{
public:
    explicit Handle(HANDLE handle)
        : m_handle(handle)
    {
    }
    ~Handle() { close(); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }
    bool close()
    {
        const HANDLE handle = std::exchange(m_handle, INVALID_HANDLE_VALUE);
        return handle == INVALID_HANDLE_VALUE || CloseHandle(handle);
    }

private:
    HANDLE m_handle;
};

// ERROR_DISK_QUOTA_EXCEEDED, which mingw-w64's headers lack.
constexpr DWORD DiskQuotaExceeded = 1295;

Cause causeOf(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
        return Cause::AccessDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
        return Cause::InUse;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case DiskQuotaExceeded:
        return Cause::DiskFull;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return Cause::FolderMissing;
    default:
        return Cause::Unknown;
    }
}

// Failures that another program causes for a moment; the save tries again.
bool passing(DWORD error)
{
    switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
    case ERROR_ALREADY_EXISTS: // created meanwhile: replaced at the next try
    case ERROR_FILE_EXISTS:
        return true;
    default:
        return false;
    }
}

DWORD writeAll(HANDLE file, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<qsizetype>(bytes.size() - done, 1 << 20));
        if (!WriteFile(file, bytes.constData() + done, chunk, &written, nullptr))
            return GetLastError();
        done += written;
    }
    return FlushFileBuffers(file) ? ERROR_SUCCESS : GetLastError();
}

// The new content, written beside the file; removed again unless it took the
// file's place.
class Replacement
{
public:
    explicit Replacement(const QString &target)
    {
        for (int attempt = 0; attempt < 16; ++attempt) {
            const QString tag = QString::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, u'0');
            m_path = u"%1.%2.tmp"_s.arg(target, tag);
            m_file = CreateFileW(wide(m_path), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (m_file != INVALID_HANDLE_VALUE)
                return;
            m_error = GetLastError();
            if (m_error != ERROR_FILE_EXISTS && m_error != ERROR_ALREADY_EXISTS)
                break;
        }
        m_path.clear();
    }
    ~Replacement()
    {
        if (m_file != INVALID_HANDLE_VALUE)
            CloseHandle(m_file);
        if (m_path.isEmpty())
            return;
        // A scanner may be reading the new file for a moment.
        for (const DWORD step : RetrySteps) {
            if (DeleteFileW(wide(m_path)) || GetLastError() != ERROR_SHARING_VIOLATION)
                break;
            Sleep(step);
        }
    }
    Replacement(const Replacement &) = delete;
    Replacement &operator=(const Replacement &) = delete;

    // ERROR_SUCCESS, or why it could not be created.
    DWORD creationError() const { return m_path.isEmpty() ? m_error : ERROR_SUCCESS; }
    const QString &path() const { return m_path; }

    DWORD write(const QByteArray &bytes)
    {
        const DWORD error = writeAll(m_file, bytes);
        const bool closed = CloseHandle(std::exchange(m_file, INVALID_HANDLE_VALUE));
        return error != ERROR_SUCCESS ? error : closed ? ERROR_SUCCESS : GetLastError();
    }

    // It is the file now: nothing to remove.
    void taken() { m_path.clear(); }

private:
    QString m_path;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    DWORD m_error = ERROR_SUCCESS;
};

// One try at putting the replacement in the file's place.
DWORD tryReplace(const QString &target, const QString &replacement)
{
    // A ReplaceFileW that fails because another program holds the file leaves
    // a backup of its own behind (rfXXXX.tmp, under Wine), so it is tried only
    // when the file can be replaced now: opened with the access ReplaceFileW
    // needs while everything is allowed to others.
    Handle probe(
        CreateFileW(wide(target), GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe.valid()) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            return error;
        // No file (yet): the replacement becomes it, unless another program
        // creates one meanwhile.
        return MoveFileExW(wide(replacement), wide(target), MOVEFILE_WRITE_THROUGH) ? ERROR_SUCCESS : GetLastError();
    }
    probe.close();
    // The replace that Windows offers keeps the file's security descriptor,
    // short name and creation time.
    return ReplaceFileW(wide(target), wide(replacement), nullptr, 0, nullptr, nullptr) ? ERROR_SUCCESS : GetLastError();
}

// Where no new file may be created beside it: the file is written over, as
// the platform's profile functions do.
void writeInPlace(const QString &fileName, const QString &target, const QByteArray &bytes)
{
    Handle file(CreateFileW(wide(target), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        throw FileWriteError(fileName, causeOf(GetLastError()));
    DWORD error = writeAll(file.get(), bytes);
    if (error == ERROR_SUCCESS && !SetEndOfFile(file.get()))
        error = GetLastError();
    if (error == ERROR_SUCCESS && !file.close())
        error = GetLastError();
    if (error != ERROR_SUCCESS)
        throw FileWriteError(fileName, causeOf(error));
}

} // namespace

namespace FileReplace {

Method replace(const QString &fileName, const QByteArray &bytes)
{
    // ReplaceFileW fails on relative paths (under Wine).
    const QString target = QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
    const DWORD attributes = GetFileAttributesW(wide(target));
    const DWORD lookUp = GetLastError();
    const bool existed = attributes != INVALID_FILE_ATTRIBUTES;
    if (!existed && lookUp != ERROR_FILE_NOT_FOUND)
        throw FileWriteError(fileName, causeOf(lookUp));
    if (existed && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw FileWriteError(fileName, Cause::NotAFile);
    if (existed && (attributes & FILE_ATTRIBUTE_READONLY))
        throw FileWriteError(fileName, Cause::ReadOnlyAttribute);

    // The user may change the file but not create files beside it (a
    // protected folder) or not remove it: it is written in place.
    const auto inPlace = [&] {
        writeInPlace(fileName, target, bytes);
        return Method::InPlace;
    };
    Replacement replacement(target);
    if (const DWORD error = replacement.creationError()) {
        if (error == ERROR_ACCESS_DENIED && existed)
            return inPlace();
        throw FileWriteError(fileName, causeOf(error));
    }
    if (const DWORD error = replacement.write(bytes))
        throw FileWriteError(fileName, causeOf(error));

    for (std::size_t attempt = 0;; ++attempt) {
        const DWORD error = tryReplace(target, replacement.path());
        if (error == ERROR_SUCCESS)
            break;
        if (error == ERROR_ACCESS_DENIED && existed)
            return inPlace();
        if (!passing(error) || attempt == std::size(RetrySteps))
            throw FileWriteError(fileName, causeOf(error));
        Sleep(RetrySteps[attempt]);
    }
    replacement.taken();

    // ReplaceFileW under Wine gives the file the replacement's attributes
    // (hidden is lost); set them back as Windows keeps them.
    if (existed) {
        const DWORD wanted = (attributes & KeptAttributes) | FILE_ATTRIBUTE_ARCHIVE;
        const DWORD now = GetFileAttributesW(wide(target));
        if (now != INVALID_FILE_ATTRIBUTES && (now & (KeptAttributes | FILE_ATTRIBUTE_READONLY)) != wanted)
            SetFileAttributesW(wide(target), wanted);
    }
    return Method::Replaced;
}

} // namespace FileReplace
