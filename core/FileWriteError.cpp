/*
 * Builds a FileWriteError from a file name and a cause. The name is made an absolute path with
 * native separators, which is kept for path() and also put after "Unable to write to" in the text
 * given to VelmoError. The Portuguese reason is added only for causes a technician could not
 * guess, and explanation() maps each cause to that reason.
 */
#include "FileWriteError.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString nativeFullPath(const QString &fileName)
{
    return QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
}

// Causes that a technician cannot guess from "Unable to write to" alone get
// their reason in the window's message too.
bool windowShowsReason(FileWriteError::Cause cause)
{
    using enum FileWriteError::Cause;
    // Only these four causes add a reason; for Unknown, AccessDenied, NotAFile and FolderMissing
    // the text ends with the path.
    return cause == InUse || cause == ReadOnlyAttribute || cause == OwnerNotKept || cause == DiskFull;
}

QString windowText(const QString &path, FileWriteError::Cause cause)
{
    QString text = u"Unable to write to "_s + path;
    if (windowShowsReason(cause))
        text += u": "_s + FileWriteError::explanation(cause);
    return text;
}

} // namespace

// The full path is computed twice because the base class, which needs the text, is built before
// m_path exists.
FileWriteError::FileWriteError(const QString &fileName, Cause cause)
    : VelmoError(windowText(nativeFullPath(fileName), cause))
    , m_path(nativeFullPath(fileName))
    , m_cause(cause)
{
}

QString FileWriteError::explanation() const
{
    return explanation(m_cause);
}

QString FileWriteError::explanation(Cause cause)
{
    switch (cause) {
    case Cause::Unknown:
        return u"o sistema não permitiu a gravação"_s;
    case Cause::AccessDenied:
        return u"sem permissão para gravar o arquivo ou criar arquivos na sua pasta"_s;
    case Cause::InUse:
        return u"o arquivo está em uso por outro programa (antivírus, backup ou editor de texto); aguarde ou feche "
               "esse programa e tente de novo"_s;
    case Cause::ReadOnlyAttribute:
        return u"o arquivo está marcado como somente leitura; desmarque \"Somente leitura\" nas propriedades do "
               "arquivo"_s;
    case Cause::OwnerNotKept:
        return u"o arquivo pertence a outro usuário ou grupo, que a gravação não pode manter; grave como o dono do "
               "arquivo ou como root"_s;
    case Cause::DiskFull:
        return u"não há espaço livre no disco"_s;
    case Cause::NotAFile:
        return u"há uma pasta ou outra coisa no lugar do arquivo"_s;
    case Cause::FolderMissing:
        return u"a pasta do arquivo não existe"_s;
    }
    // Every enumerator returns above, so this line is reached only with a value outside the
    // enumeration.
    Q_UNREACHABLE();
}
