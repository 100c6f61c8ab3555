/*
 * Converts an exception caught by velmo-config into its CliError by rethrowing it and catching
 * each core type, each mapped to an exit code and a Portuguese text.
 */
#include "CliError.h"

#include "ConfigWriter.h"
#include "VelmoConfig.h"
#include "VelmoError.h"

using namespace Qt::StringLiterals;

namespace VelmoConfig {

CliError cliErrorOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CliError &cliError) {
        return cliError;
    } catch (const ConfigWriter::Refused &refused) {
        return { Failed,
            nothingWritten(u"%1 não pode ser gravado: %2"_s.arg(refused.setting().alias, refused.text())) };
    } catch (const ConfigWriter::WriteFailed &failed) {
        // Files written before the failure; when empty, the text says nothing was written,
        // otherwise it names them and the file left unwritten.
        const QStringList written = failed.done().written();
        return { FileError,
            u"Não foi possível gravar \"%1\": %2. %3"_s.arg(failed.path(), failed.explanation(),
                written.isEmpty() ? u"Nada foi gravado."_s
                                  : u"Já gravado: %1; as mudanças de %2 não foram gravadas."_s.arg(
                                      written.join(u", "), failed.fileName())),
            CliError::PartialWrite{ written, failed.done().writtenInPlace(), failed.fileName() } };
    } catch (const VelmoError &velmoError) {
        // The INI engine's texts are Portuguese.
        return { FileError, velmoError.text() };
    }
}

QString nothingWritten(const QString &reason)
{
    // e.g. "valor inválido." gets " Nada foi gravado." and "valor inválido" gets a full stop
    // first.
    return reason + (reason.endsWith(u'.') ? u" Nada foi gravado."_s : u". Nada foi gravado."_s);
}

} // namespace VelmoConfig
