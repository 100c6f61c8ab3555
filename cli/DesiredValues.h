#pragma once

#include "ApplyValues.h"
#include "ConfigSchema.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace VelmoConfig {

struct Context;
struct Options;

// The values a command is given, gathered and checked before the files are
// looked at. Every function here throws CliError (Failed) for what the
// editor would not let a user enter; a message never repeats a secret.

// The setting a short name ("cortar_papel") or a full name
// ("ARQUIVO:SEÇÃO:CHAVE") names, in any case.
const ConfigSchema::Setting &settingNamed(const QString &name);

bool isSecret(const ConfigSchema::Setting &setting);

// Why a file cannot be read, in Portuguese (the system's own text is English).
QString readProblem(const QString &path);

// definir's NOME=VALOR arguments; a secret comes from standard input (NOME=-)
// or a file (NOME=@ARQUIVO), never from the command line.
std::vector<ApplyValues::Desired> desiredFromArguments(
    const QStringList &arguments, const Context &context, const Options &options);

// aplicar's JSON object (JsonInput), from a file or standard input ("-").
std::vector<ApplyValues::Desired> desiredFromJson(
    const QStringList &arguments, const Context &context, const Options &options);

} // namespace VelmoConfig
