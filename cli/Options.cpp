/*
 * Splits the command line in one pass into flags, the two options that take a value, and operands
 * in their original order, so options may come before or after the command. Unknown options,
 * including a flag written with "=value", are refused.
 */
#include "Options.h"

#include "CliError.h"
#include "VelmoConfig.h"

using namespace Qt::StringLiterals;

namespace VelmoConfig {

Options parseOptions(const QStringList &arguments)
{
    Options options;
    bool onlyOperands = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // A lone "-" is an operand (standard input for aplicar), and after "--" every argument is
        // one, even if it starts with '-'.
        if (onlyOperands || !arg.startsWith(u'-') || arg == u"-") {
            options.operands << arg;
            continue;
        }
        if (arg == u"--") {
            onlyOperands = true;
            continue;
        }
        if (arg == u"--json") {
            options.json = true;
            continue;
        }
        if (arg == u"-h" || arg == u"--help") {
            options.help = true;
            continue;
        }
        if (arg == u"--simular") {
            options.simulate = true;
            continue;
        }
        if (arg == u"--permitir-senha-vazia") {
            options.allowEmptyPassword = true;
            continue;
        }
        if (arg == u"--version") {
            options.version = true;
            continue;
        }
        // "--json=1" is not equal to "--json", so it reaches this point and is refused as unknown.
        const qsizetype equals = arg.indexOf(u'=');
        const QString name = equals < 0 ? arg : arg.left(equals);
        if (name != u"--pasta" && name != u"--senha-do-dia")
            throw CliError{ Failed, u"Opção desconhecida: \"%1\". Veja velmo-config --help."_s.arg(name) };
        QString value;
        // "--pasta=X" and "--pasta X" both work. The next argument is taken even if it starts with
        // '-', "--pasta=" gives an empty folder, and a repeated option keeps its last value.
        if (equals >= 0) {
            value = arg.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            throw CliError{ Failed, u"A opção %1 precisa de um valor."_s.arg(name) };
        }
        (name == u"--pasta" ? options.folder : options.dailyPassword) = value;
    }
    return options;
}

} // namespace VelmoConfig
