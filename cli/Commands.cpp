/*
 * Carries out one velmo-config command from parsed options and returns its exit code. runCommand
 * answers help and version first, refuses unknown commands and change-only options on other
 * commands, then checks the daily password and the folder before anything is loaded. mostrar,
 * obter and verificar load both files and report through ResultOutput; definir and aplicar gather
 * every desired value, plan the change with ApplyValues and check or write it through
 * ConfigWriter. Failures leave as thrown CliError.
 */
#include "Commands.h"

#include "ApplyValues.h"
#include "CliError.h"
#include "ConfigSchema.h"
#include "ConfigWriter.h"
#include "DailyPassword.h"
#include "DesiredValues.h"
#include "Help.h"
#include "Options.h"
#include "ResultOutput.h"
#include "VelmoConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

using namespace Qt::StringLiterals;

namespace VelmoConfig {

namespace S = ConfigSchema;

namespace {

void checkDailyPassword(const Options &options, const Context &context)
{
    // A --senha-do-dia that is given overrides the variable even when empty; blank or
    // whitespace-only text is refused before any comparison.
    const QString given = options.dailyPassword.value_or(context.dailyPasswordVariable);
    if (given.trimmed().isEmpty())
        throw CliError{ AccessDenied,
            u"Favor Preencher a Senha: dê a senha do dia com --senha-do-dia ou na variável %1."_s.arg(
                QLatin1String(DailyPasswordVariable)) };
    if (!DailyPassword::matches(given, context.today()))
        throw CliError{ AccessDenied, u"A Senha Está Incorreta Favor Corrigir ou Contactar o Suporte"_s };
}

QString checkedFolder(const Options &options, const Context &context)
{
    // Without --pasta the program's own folder is used.
    const QString folder = options.folder.value_or(context.ownFolder);
    if (!QFileInfo(folder).isDir())
        throw CliError{ FileError, u"A pasta \"%1\" não existe."_s.arg(QDir::toNativeSeparators(folder)) };
    // A file that exists but cannot be read would load as empty: say so instead.
    for (const S::File &file : S::Files) {
        const QString path = S::filePath(folder, file.fileName);
        QFile probe(path);
        // A missing file passes here; only one that exists and will not open stops the command.
        if (probe.exists() && !probe.open(QIODevice::ReadOnly))
            throw CliError{ FileError,
                u"Não foi possível ler \"%1\": %2."_s.arg(QDir::toNativeSeparators(path), readProblem(path)) };
    }
    return folder;
}

// Both files' loaded values in one list, in schema file order.
std::vector<S::Loaded> loadAll(const QString &folder)
{
    std::vector<S::Loaded> all;
    for (const S::File &file : S::Files) {
        std::vector<S::Loaded> values = S::load(folder, file);
        all.insert(all.end(), values.begin(), values.end());
    }
    return all;
}

int mostrar(const QString &folder, const QStringList &arguments, ResultOutput &output)
{
    if (!arguments.isEmpty())
        throw CliError{ Failed, u"mostrar não recebe argumentos."_s };
    output.settings(folder, loadAll(folder));
    return Ok;
}

int obter(const QString &folder, const QStringList &arguments, ResultOutput &output)
{
    if (arguments.size() != 1)
        throw CliError{ Failed, u"obter precisa de um NOME."_s };
    const S::Setting &setting = settingNamed(arguments.front());
    for (const S::Loaded &loaded : loadAll(folder)) {
        if (loaded.setting != &setting)
            continue;
        output.setting(loaded);
        // A found value with any reason from reasonOf ends with Problems, not Ok.
        return reasonOf(loaded).isEmpty() ? Ok : Problems;
    }
    Q_UNREACHABLE();
}

int verificar(const QString &folder, const QStringList &arguments, ResultOutput &output)
{
    if (!arguments.isEmpty())
        throw CliError{ Failed, u"verificar não recebe argumentos."_s };
    std::vector<S::Loaded> problems;
    for (const S::Loaded &loaded : loadAll(folder)) {
        if (!reasonOf(loaded).isEmpty())
            problems.push_back(loaded);
    }
    output.problems(problems);
    return problems.empty() ? Ok : Problems;
}

int change(const QString &folder, const std::vector<ApplyValues::Desired> &desired, const Options &options,
    ResultOutput &output)
{
    const ApplyValues::Plan plan = ApplyValues::plan(folder, desired);
    // The plan is shown before anything is checked or written.
    output.writing(plan);
    ConfigWriter::Report report;
    QStringList files;
    // --simular only checks that the planned files could be written and reports their names;
    // report stays empty, so no file is listed as written in place.
    if (options.simulate) {
        ConfigWriter::check(folder, plan.files);
        files = plan.fileNames();
    } else {
        report = ConfigWriter::write(folder, plan.files);
        files = report.written();
    }
    output.changes(files, report.writtenInPlace(), options.simulate);
    // Changed only when some file was written or would be; a plan with no changes gives Ok.
    return files.isEmpty() ? Ok : Changed;
}

} // namespace

int runCommand(const Options &options, const Context &context, ResultOutput &output)
{
    // Help and version win over any command and skip the password and folder checks.
    if (options.help) {
        output.text(helpText());
        return Ok;
    }
    if (options.version) {
        output.text(versionText());
        return Ok;
    }
    // No command: the help text goes out as usage and the exit code is Failed.
    if (options.operands.isEmpty()) {
        output.usage(helpText());
        return Failed;
    }
    const QString command = options.operands.front();
    const QStringList arguments = options.operands.mid(1);
    static const QStringList Commands{ u"mostrar"_s, u"obter"_s, u"definir"_s, u"aplicar"_s, u"verificar"_s };
    if (!Commands.contains(command))
        throw CliError{ Failed, u"Comando desconhecido: \"%1\". Comandos: %2."_s.arg(command, Commands.join(u", ")) };
    // Only definir and aplicar write, so only they accept --simular and --permitir-senha-vazia.
    const bool changes = command == u"definir" || command == u"aplicar";
    if (!changes && (options.simulate || options.allowEmptyPassword))
        throw CliError{ Failed, u"As opções --simular e --permitir-senha-vazia só valem para definir e aplicar."_s };

    // The password comes first, so without it the folder is never checked or read.
    checkDailyPassword(options, context);
    const QString folder = checkedFolder(options, context);
    if (command == u"mostrar")
        return mostrar(folder, arguments, output);
    if (command == u"obter")
        return obter(folder, arguments, output);
    if (command == u"verificar")
        return verificar(folder, arguments, output);
    // Every value is read and checked before the files are looked at.
    const std::vector<ApplyValues::Desired> desired = command == u"definir"
        ? desiredFromArguments(arguments, context, options)
        : desiredFromJson(arguments, context, options);
    // definir and aplicar share this write path; only the source of the desired values differs.
    return change(folder, desired, options, output);
}

} // namespace VelmoConfig
