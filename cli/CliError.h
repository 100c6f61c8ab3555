#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

namespace VelmoConfig {

// The one error type of velmo-config: it ends the command with an exit code
// (ExitCode) and a text for standard error, which the JSON result gives as
// "erro".
struct CliError
{
    // A write that failed after the files before it were written.
    struct PartialWrite
    {
        QStringList written; // the files written, in order
        QStringList writtenInPlace; // those of them not replaced in one step
        QString failed; // the file that could not be written
    };

    int exitCode;
    QString text;
    std::optional<PartialWrite> partialWrite = {};
};

// The one place where the errors of the core become velmo-config's: a value
// the files cannot hold (ConfigWriter::Refused), a write that failed
// (ConfigWriter::WriteFailed), and any other VelmoError, a file the INI
// engine could not read or write (FileWriteError among them). A CliError comes
// back as it is; any other exception goes on.
CliError cliErrorOf(const std::exception_ptr &error);

// A reason from the core, some of which end with a full stop, followed by
// " Nada foi gravado." without doubling the stop.
QString nothingWritten(const QString &reason);

} // namespace VelmoConfig
