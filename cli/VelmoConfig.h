#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

// velmo-config: the editor's job without a window, for scripts and fleets.
// main.cpp is a thin shell over run(), so tests drive it in-process.
namespace VelmoConfig {

// Exit codes, as --help lists them. Ansible: changed_when rc == 2,
// failed_when rc not in [0, 2].
enum ExitCode {
    Ok = 0, // done; nothing changed
    Failed = 1, // bad usage or input (unknown name, refused value, malformed JSON): nothing written
    Changed = 2, // done; at least one file was written
    AccessDenied = 3, // the day's password is missing or wrong: nothing read or written
    FileError = 4, // the folder or a file cannot be read or written
    Problems = 5, // verificar (or obter) met stored values that do not load
};

// The environment variable that may carry the day's password.
inline constexpr char DailyPasswordVariable[] = "VELMO_SENHA_DO_DIA";

struct Context
{
    QStringList arguments; // without the program's name
    QIODevice *input = nullptr; // standard input (secrets, "aplicar -")
    QString dailyPasswordVariable; // the variable's value; null when unset
    QString ownFolder; // default for --pasta: the program's folder
    std::function<QDate()> today = &QDate::currentDate;
};

struct Result
{
    int exitCode = Ok;
    QByteArray out; // UTF-8, for standard output
    QByteArray err; // UTF-8, for standard error
};

Result run(const Context &context);

} // namespace VelmoConfig
