#pragma once

namespace VelmoConfig {

struct Context;
struct Options;
class ResultOutput;

// What the command line asks for: --help, --version, or one of the commands
// mostrar, obter, definir, aplicar and verificar, each after the day's
// password and the folder are checked. Gives the exit code; throws CliError,
// and lets the core's errors through for run() to turn into one.
int runCommand(const Options &options, const Context &context, ResultOutput &output);

} // namespace VelmoConfig
