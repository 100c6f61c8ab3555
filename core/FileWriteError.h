#pragma once

#include "VelmoError.h"

#include <QString>

// A file that could not be written. text() is what the editor's window shows
// after "Não Foi Possível Gravar a Configuração: " ("Unable to write to"
// and the file's full path, the wording the terminal's technicians know, with
// the reason in Portuguese after it when one is known); explanation() is the
// reason alone, in Portuguese, for messages that are Portuguese throughout.
class FileWriteError : public VelmoError
{
public:
    enum class Cause {
        Unknown, // the system gave no reason we can name
        AccessDenied, // the user may not write the file or create files in its folder
        InUse, // another program holds the file open and does not let it be replaced
        ReadOnlyAttribute, // the file carries the read-only attribute
        OwnerNotKept, // the replacement could not be given the file's owner
        DiskFull, // no space left on the disk
        NotAFile, // a folder or something else stands where the file should be
        FolderMissing, // the file's folder does not exist
    };

    FileWriteError(const QString &fileName, Cause cause);

    // The file's full path, with the system's separators.
    const QString &path() const noexcept { return m_path; }
    Cause cause() const noexcept { return m_cause; }
    QString explanation() const;

    static QString explanation(Cause cause);

private:
    QString m_path;
    Cause m_cause;
};
