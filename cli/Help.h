#pragma once

#include "ConfigSchema.h"

#include <QString>

namespace VelmoConfig {

// The text of --help: commands, options, exit codes and every setting's names.
QString helpText();

// The text of --version: the program's version and the commit it was built from.
QString versionText();

// How a kind's values are written, for --help and error messages.
QString kindDescription(ConfigSchema::ValueKind kind);

} // namespace VelmoConfig
