#include "FileReplace.h"

#include "FileWriteError.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include <windows.h>

#include <aclapi.h>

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

// Whether the file can be replaced now: opened for deletion while everything
// is allowed to others, which fails while another program holds it without
// letting it be deleted.
DWORD replaceable(const QString &target)
{
    Handle probe(CreateFileW(wide(target), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe.valid() ? ERROR_SUCCESS : GetLastError();
}

// One try at putting the replacement in the file's place: one rename over it,
// so that the terminal finds the old file or the new one, never none.
DWORD tryReplace(const QString &target, const QString &replacement)
{
    // A rename over a file that another program holds fails: tried only
    // when the file can be replaced.
    const DWORD state = replaceable(target);
    if (state != ERROR_SUCCESS && state != ERROR_FILE_NOT_FOUND)
        return state;
    if (MoveFileExW(wide(replacement), wide(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return ERROR_SUCCESS;
    const DWORD error = GetLastError();
    // Windows says "access denied" when another program opened the file
    // between the check and the rename.
    if (error == ERROR_ACCESS_DENIED && replaceable(target) == ERROR_SHARING_VIOLATION)
        return ERROR_SHARING_VIOLATION;
    return error;
}

// The old file's access list, which the new file must carry before it takes
// the file's place. Only a list with entries of its own, or one that takes
// none from the folder, needs copying: a new file gets the folder's by itself.
class AccessList
{
public:
    explicit AccessList(const QString &target)
    {
        m_error = GetNamedSecurityInfoW(
            wide(target), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &m_dacl, nullptr, &m_descriptor);
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        if (m_error == ERROR_SUCCESS && GetSecurityDescriptorControl(m_descriptor, &control, &revision))
            m_protected = control & SE_DACL_PROTECTED;
        m_own = m_protected;
        for (DWORD i = 0; m_dacl && i < m_dacl->AceCount && !m_own; ++i) {
            void *entry = nullptr;
            m_own = GetAce(m_dacl, i, &entry) && !(static_cast<const ACE_HEADER *>(entry)->AceFlags & INHERITED_ACE);
        }
    }
    ~AccessList() { LocalFree(m_descriptor); }
    AccessList(const AccessList &) = delete;
    AccessList &operator=(const AccessList &) = delete;

    // ERROR_SUCCESS when `file` carries the list (or needs nothing).
    DWORD copyTo(const QString &file) const
    {
        if (m_error != ERROR_SUCCESS || !m_dacl || !m_own)
            return m_error;
        if (m_protected)
            return set(file, PROTECTED_DACL_SECURITY_INFORMATION, m_dacl);
        // The entries it takes from the folder, the new file takes from the
        // folder too; it is given the others.
        std::vector<DWORD> buffer(m_dacl->AclSize / sizeof(DWORD) + 1);
        const auto own = reinterpret_cast<PACL>(buffer.data());
        if (!InitializeAcl(own, DWORD(buffer.size() * sizeof(DWORD)), m_dacl->AclRevision))
            return GetLastError();
        for (DWORD i = 0; i < m_dacl->AceCount; ++i) {
            void *entry = nullptr;
            if (!GetAce(m_dacl, i, &entry))
                return GetLastError();
            const auto *header = static_cast<const ACE_HEADER *>(entry);
            if (!(header->AceFlags & INHERITED_ACE)
                && !AddAce(own, m_dacl->AclRevision, MAXDWORD, entry, header->AceSize))
                return GetLastError();
        }
        return set(file, UNPROTECTED_DACL_SECURITY_INFORMATION, own);
    }

private:
    static DWORD set(const QString &file, SECURITY_INFORMATION inheritance, PACL dacl)
    {
        return SetNamedSecurityInfoW(const_cast<wchar_t *>(wide(file)), SE_FILE_OBJECT,
            DACL_SECURITY_INFORMATION | inheritance, nullptr, nullptr, dacl, nullptr);
    }

    PSECURITY_DESCRIPTOR m_descriptor = nullptr;
    PACL m_dacl = nullptr;
    DWORD m_error = ERROR_SUCCESS;
    bool m_protected = false;
    bool m_own = false;
};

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
    // The temporary file goes beside the file, named after its full path.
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
    if (existed) {
        // The new file takes what Windows keeps with a file before it takes
        // its place. Where its access list cannot be given to it (a network
        // share may refuse it), the file is written in place, which keeps
        // everything.
        if (AccessList(target).copyTo(replacement.path()) != ERROR_SUCCESS)
            return inPlace();
        const DWORD wanted = (attributes & KeptAttributes) | FILE_ATTRIBUTE_ARCHIVE;
        if (!SetFileAttributesW(wide(replacement.path()), wanted))
            throw FileWriteError(fileName, causeOf(GetLastError()));
    }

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
    return Method::Replaced;
}

} // namespace FileReplace
