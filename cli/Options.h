#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace VelmoConfig {

// The command line: options anywhere, the command and its arguments in order.
struct Options
{
    bool json = false;
    bool help = false;
    bool simulate = false; // --simular: check everything, write nothing, say what would change
    bool allowEmptyPassword = false; // --permitir-senha-vazia
    bool version = false;
    std::optional<QString> folder;
    std::optional<QString> dailyPassword;
    QStringList operands; // the command, then its arguments
};

// Throws CliError for an unknown option or one without its value.
Options parseOptions(const QStringList &arguments);

} // namespace VelmoConfig
