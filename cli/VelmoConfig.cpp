#include "VelmoConfig.h"

#include "CliError.h"
#include "Commands.h"
#include "Options.h"
#include "ResultOutput.h"

using namespace Qt::StringLiterals;

namespace VelmoConfig {

Result run(const Context &context)
{
    ResultOutput output(context.arguments.contains(u"--json"_s));
    int exitCode = Ok;
    try {
        exitCode = runCommand(parseOptions(context.arguments), context, output);
    } catch (...) {
        const CliError error = cliErrorOf(std::current_exception());
        exitCode = error.exitCode;
        output.error(error);
    }
    return output.result(exitCode);
}

} // namespace VelmoConfig
