/*
 * Runs the velmo-config command line: `run` parses the arguments into `Options`, `runCommand`
 * checks the daily password and the folder and then dispatches to one of five commands, and the
 * result comes back as an exit code plus standard output and standard error bytes. Every refusal
 * travels as a thrown `Failure` and is caught only in `run`, which replaces standard output with
 * nothing, or with a JSON error object under --json. The reading commands load both files through
 * `loadAll`. definir and aplicar first gather `Desired` values and check each one, then build one
 * `ApplyValues::Plan` that `change` either writes or only checks.
 */
#include "VelmoConfig.h"

#include "ApplyValues.h"
#include "ConfigSchema.h"
#include "ConfigWriter.h"
#include "DailyPassword.h"
#include "Help.h"
#include "JsonInput.h"
#include "StrToInt.h"
#include "VelmoError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace VelmoConfig {

namespace S = ConfigSchema;

namespace {

// Ends the command with an exit code and a message for standard error.
// `details` go into the JSON result beside "erro" (after a partial write:
// "alterado" true, the files written and the one that failed).
struct Failure
{
    // Returned by `run` as the process's exit code.
    int exitCode;
    QString text;
    // Merged into the JSON result after the default "alterado": false, so a detail can override
    // it. "erro" and "codigo" are inserted later and always win.
    QJsonObject details = {};
};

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

// Options may stand anywhere among the operands. For example, ["obter", "--pasta", "/x", "NOME"]
// gives folder "/x" and operands ["obter", "NOME"]; "--pasta=/x" gives the same. A repeated
// --pasta or --senha-do-dia keeps the last value.
Options parseOptions(const QStringList &arguments)
{
    Options options;
    bool onlyOperands = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // A lone "-" names standard input, so it stays an operand. After "--", even "--json" is an
        // operand.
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
        // Only --pasta and --senha-do-dia take a value. A flag given as "--json=1" splits to the
        // name "--json" and is refused as unknown.
        const qsizetype equals = arg.indexOf(u'=');
        const QString name = equals < 0 ? arg : arg.left(equals);
        if (name != u"--pasta" && name != u"--senha-do-dia")
            throw Failure{ Failed, u"Opção desconhecida: \"%1\". Veja velmo-config --help."_s.arg(name) };
        QString value;
        if (equals >= 0) {
            value = arg.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken as the value even when it starts with '-'.
            value = arguments[++i];
        } else {
            throw Failure{ Failed, u"A opção %1 precisa de um valor."_s.arg(name) };
        }
        (name == u"--pasta" ? options.folder : options.dailyPassword) = value;
    }
    return options;
}

// The option wins over the environment variable even when it is empty. "--senha-do-dia=" yields
// "", which `value_or` keeps, so the password is refused as empty. A value of only whitespace is
// refused the same way.
void checkDailyPassword(const Options &options, const Context &context)
{
    const QString given = options.dailyPassword.value_or(context.dailyPasswordVariable);
    if (given.trimmed().isEmpty())
        throw Failure{ AccessDenied,
            u"Favor Preencher a Senha: dê a senha do dia com --senha-do-dia ou na variável %1."_s.arg(
                QLatin1String(DailyPasswordVariable)) };
    if (!DailyPassword::matches(given, context.today()))
        throw Failure{ AccessDenied, u"A Senha Está Incorreta Favor Corrigir ou Contactar o Suporte"_s };
}

// Why a file cannot be read, in Portuguese (the system's own text is English).
QString readProblem(const QString &path)
{
    // A dangling symlink does not exist but is a symlink, so it skips the missing-file text and is
    // reported by the isFile test below.
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return info.absoluteDir().exists() ? u"o arquivo não existe"_s : u"a pasta do arquivo não existe"_s;
    if (info.isDir())
        return u"é uma pasta, não um arquivo"_s;
    if (!info.isFile())
        return u"não é um arquivo comum"_s;
    if (!info.isReadable())
        return u"sem permissão para ler o arquivo"_s;
    // Reached when every check passes, yet opening failed anyway.
    return u"o sistema não permitiu a leitura"_s;
}

// The folder defaults to `context.ownFolder`. A missing file passes here; only a file that exists
// but will not open stops the command.
QString checkedFolder(const Options &options, const Context &context)
{
    const QString folder = options.folder.value_or(context.ownFolder);
    if (!QFileInfo(folder).isDir())
        throw Failure{ FileError, u"A pasta \"%1\" não existe."_s.arg(QDir::toNativeSeparators(folder)) };
    // A file that exists but cannot be read would load as empty: say so instead.
    for (const S::File &file : S::Files) {
        const QString path = S::filePath(folder, file.fileName);
        QFile probe(path);
        // `probe` closes when it goes out of scope at the end of each loop pass.
        if (probe.exists() && !probe.open(QIODevice::ReadOnly))
            throw Failure{ FileError,
                u"Não foi possível ler \"%1\": %2."_s.arg(QDir::toNativeSeparators(path), readProblem(path)) };
    }
    return folder;
}

// One part matches an alias; three colon-separated parts match file, section and key, all
// case-insensitively. For example, "ARQ:SECAO:CHAVE" must match all three fields. Two or four
// parts never match. The first hit in `Files` order is returned.
const S::Setting &settingNamed(const QString &name)
{
    const QStringList parts = name.split(u':');
    for (const S::File &file : S::Files) {
        for (const S::Setting &setting : file.settings) {
            if (parts.size() == 1 && name.compare(setting.alias, Qt::CaseInsensitive) == 0)
                return setting;
            if (parts.size() == 3 && parts[0].compare(setting.fileName, Qt::CaseInsensitive) == 0
                && parts[1].compare(setting.section, Qt::CaseInsensitive) == 0
                && parts[2].compare(setting.key, Qt::CaseInsensitive) == 0)
                return setting;
        }
    }
    throw Failure{ Failed, u"Nome desconhecido: \"%1\". Veja os nomes com velmo-config --help."_s.arg(name) };
}

bool isSecret(const S::Setting &setting)
{
    return setting.kind == S::ValueKind::Secret;
}

// Builds the same three-part form that `settingNamed` accepts.
QString fullName(const S::Setting &setting)
{
    return u"%1:%2:%3"_s.arg(setting.fileName, setting.section, setting.key);
}

// Refuses what the editor would not let a user enter; the message never
// repeats a secret.
void checkInput(const S::Setting &setting, const QString &shown, const Options &options)
{
    // `refuse` always throws, so each case's `return` runs only when the value was accepted. Every
    // message starts with the alias.
    const auto refuse = [&](const QString &why) { throw Failure{ Failed, u"%1: %2"_s.arg(setting.alias, why) }; };
    try {
        // Applies to every kind, secrets included, before the kind-specific checks.
        S::checkOneLine(shown);
    } catch (const VelmoError &error) {
        refuse(error.text() + u". Nada foi gravado."_s);
    }
    const auto items = S::itemsOf(setting.kind);
    switch (setting.kind) {
    case S::ValueKind::PrinterModel:
    case S::ValueKind::NfceItem:
        // An exact, case-sensitive match against the kind's fixed list.
        if (std::find(items.begin(), items.end(), QStringView(shown)) == items.end()) {
            QStringList names;
            for (const QStringView item : items)
                names << item.toString();
            refuse(u"%1 desconhecido: \"%2\". Use um destes: %3."_s.arg(
                setting.kind == S::ValueKind::PrinterModel ? u"modelo de impressora"_s : u"item de Impressão NFCE"_s,
                shown, names.join(u", ")));
        }
        return;
    // Only uppercase: "s" or "Sim" is refused.
    case S::ValueKind::SimNao:
        if (shown != u"S" && shown != u"N")
            refuse(u"use \"S\" ou \"N\", não \"%1\"."_s.arg(shown));
        return;
    case S::ValueKind::Colour: {
        int value = 0;
        if (!TryStrToInt(shown, value))
            refuse(u"cor inválida: \"%1\" não é um número inteiro; use $00BBGGRR (hexadecimal) ou um número decimal."_s
                       .arg(shown));
        return;
    }
    case S::ValueKind::Secret:
        // One empty vault variable must not empty the password of every terminal.
        if (shown.isEmpty() && !options.allowEmptyPassword)
            refuse(u"a senha está vazia. Nada foi gravado; para gravar uma senha vazia, use --permitir-senha-vazia."_s);
        return;
    // Any one-line text is accepted for these kinds.
    case S::ValueKind::Text:
    case S::ValueKind::Enciphered:
        return;
    }
}

// A secret's text from standard input or a file: one line, its line break dropped.
QString readSecret(const S::Setting &setting, const QString &source, const Context &context, bool &stdinUsed)
{
    // "-" reads standard input; "@PATH" reads the file PATH. A literal value is always refused, so
    // a secret never comes from the argument text itself. With no `context.input`, the value is
    // empty, and `checkInput` then refuses it unless --permitir-senha-vazia is given.
    QByteArray bytes;
    if (source == u"-") {
        // `stdinUsed` is shared by all arguments of one definir. Standard input can be read only
        // once, so a second "-" is refused.
        if (stdinUsed)
            throw Failure{ Failed, u"Só um valor pode vir da entrada padrão."_s };
        stdinUsed = true;
        if (context.input)
            bytes = context.input->readAll();
    } else if (source.startsWith(u'@')) {
        QFile file(source.mid(1));
        if (!file.open(QIODevice::ReadOnly))
            throw Failure{ Failed,
                u"%1: não foi possível ler o arquivo \"%2\": %3."_s.arg(
                    setting.alias, QDir::toNativeSeparators(file.fileName()), readProblem(file.fileName())) };
        bytes = file.readAll();
    } else {
        throw Failure{ Failed,
            u"%1 é uma senha e não pode vir na linha de comando (a lista de processos mostra os "
            "argumentos): use %1=- (entrada padrão) ou %1=@ARQUIVO."_s.arg(setting.alias) };
    }
    // Exactly one line end: LF, or CRLF as Windows hands standard input over.
    if (bytes.endsWith("\r\n"))
        bytes.chop(2);
    else if (bytes.endsWith('\n'))
        bytes.chop(1);
    // Only one line end is dropped: "abc\n\n" becomes "abc\n", which `checkOneLine` then gets to
    // judge.
    return QString::fromUtf8(bytes);
}

// Duplicates are found by pointer identity. An alias and the full name of the same setting
// therefore count as one setting given twice. For a secret, `readSecret` has already run by the
// time this check happens.
void addDesired(
    std::vector<ApplyValues::Desired> &desired, const S::Setting &setting, const QString &shown, const Options &options)
{
    for (const ApplyValues::Desired &d : desired) {
        if (d.setting == &setting)
            throw Failure{ Failed, u"%1 foi dado mais de uma vez."_s.arg(setting.alias) };
    }
    checkInput(setting, shown, options);
    desired.push_back({ &setting, shown });
}

std::vector<ApplyValues::Desired> desiredFromArguments(
    const QStringList &arguments, const Context &context, const Options &options)
{
    if (arguments.isEmpty())
        throw Failure{ Failed, u"definir precisa de pelo menos um NOME=VALOR."_s };
    std::vector<ApplyValues::Desired> desired;
    bool stdinUsed = false;
    for (const QString &argument : arguments) {
        const qsizetype equals = argument.indexOf(u'=');
        // Rejects arguments with no '=' or one that starts with it. With no '=', the whole
        // argument is echoed; with a leading '=', the shown text is empty, so what follows is
        // never repeated.
        if (equals <= 0)
            throw Failure{ Failed,
                u"Esperado NOME=VALOR, veio \"%1\"."_s.arg(argument.left(equals < 0 ? argument.size() : 0)) };
        // The name ends at the first '=', so "NOME=a=b" gives the value "a=b".
        const S::Setting &setting = settingNamed(argument.left(equals));
        const QString value = argument.mid(equals + 1);
        addDesired(
            desired, setting, isSecret(setting) ? readSecret(setting, value, context, stdinUsed) : value, options);
    }
    return desired;
}

std::vector<ApplyValues::Desired> desiredFromJson(
    const QStringList &arguments, const Context &context, const Options &options)
{
    if (arguments.size() != 1)
        throw Failure{ Failed, u"aplicar precisa de um ARQUIVO.json (ou \"-\" para a entrada padrão)."_s };
    QByteArray bytes;
    const QString &source = arguments.front();
    // Standard input is read once here. Secrets in the JSON are plain strings and do not pass
    // through `readSecret`.
    if (source == u"-") {
        if (context.input)
            bytes = context.input->readAll();
    } else {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            throw Failure{ Failed,
                u"Não foi possível ler \"%1\": %2."_s.arg(QDir::toNativeSeparators(source), readProblem(source)) };
        bytes = file.readAll();
    }
    std::vector<JsonInput::Member> members;
    try {
        // Caught here so that a malformed JSON input ends as `Failed`. Left to `run`, a
        // `VelmoError` would be reported as `FileError`.
        members = JsonInput::objectMembers(bytes);
    } catch (const VelmoError &error) {
        throw Failure{ Failed, error.text() };
    }
    std::vector<ApplyValues::Desired> desired;
    for (const JsonInput::Member &member : members) {
        const S::Setting &setting = settingNamed(member.name);
        const QJsonValue &value = member.value;
        QString shown;
        // A string is taken as it is. A boolean is accepted only for SimNao. A whole number is
        // accepted only for other non-secret kinds: 255.0 becomes "255", while 1.5 or 3e9 is
        // refused. Null, arrays, objects and every other mismatch are refused.
        if (value.isString()) {
            shown = value.toString();
        } else if (value.isBool() && setting.kind == S::ValueKind::SimNao) {
            shown = value.toBool() ? u"S"_s : u"N"_s;
        } else if (value.isDouble() && setting.kind != S::ValueKind::SimNao && !isSecret(setting)
            && std::abs(value.toDouble()) < 2147483648.0 && value.toDouble() == std::trunc(value.toDouble())) {
            shown = QString::number(qint64(value.toDouble()));
        } else {
            throw Failure{ Failed, u"%1: o valor deve ser um texto JSON."_s.arg(setting.alias) };
        }
        addDesired(desired, setting, shown, options);
    }
    return desired;
}

// ---- output ---------------------------------------------------------------

struct Output
{
    // `json` is taken from the raw arguments in `run`, before parsing, so it is known even when
    // parsing fails.
    bool json;
    QString out;
    QString err;
};

// The cipher's own text for a value that does not decipher is the window's
// (English) conversion error; the console says it in Portuguese.
const QString Undecipherable = u"o valor cifrado guardado não pode ser decifrado"_s;

// Why a stored value does not load, in Portuguese; empty when it loads.
QString reasonOf(const S::Loaded &loaded)
{
    // A deciphering error takes precedence: if both `error` and `problem` are set, the reason is
    // the fixed Undecipherable text.
    return loaded.error.isEmpty() ? loaded.problem : Undecipherable;
}

// For a secret, only "definida" (stored text not empty) and a possible "erro" are given, never a
// value or a warning. Other settings carry "valor", plus "erro" and "aviso" when they apply.
QJsonObject settingObject(const S::Loaded &loaded)
{
    const S::Setting &setting = *loaded.setting;
    QJsonObject object{
        { u"nome"_s, setting.alias.toString() },
        { u"arquivo"_s, setting.fileName.toString() },
        { u"secao"_s, setting.section.toString() },
        { u"chave"_s, setting.key.toString() },
    };
    if (isSecret(setting)) {
        object.insert(u"definida"_s, !loaded.stored.isEmpty());
        if (!loaded.error.isEmpty())
            object.insert(u"erro"_s, Undecipherable);
        return object;
    }
    object.insert(u"valor"_s, loaded.shown);
    if (!loaded.error.isEmpty())
        object.insert(u"erro"_s, Undecipherable);
    if (!loaded.problem.isEmpty())
        object.insert(u"aviso"_s, loaded.problem);
    return object;
}

// What a person sees of a value; a secret only as set or not.
QString shownForPeople(const S::Loaded &loaded)
{
    // The error is checked before the secret test, so an undecipherable secret shows as
    // unreadable, not as "(definida)".
    if (!loaded.error.isEmpty())
        return u"(ilegível: %1)"_s.arg(Undecipherable);
    if (isSecret(*loaded.setting))
        return loaded.stored.isEmpty() ? u"(vazia)"_s : u"(definida)"_s;
    if (!loaded.problem.isEmpty())
        return u"%1  (aviso: %2)"_s.arg(loaded.shown, loaded.problem);
    return loaded.shown;
}

// Concatenates both files' values in `Files` order. A `VelmoError` from `S::load` reaches `run`,
// which reports it as `FileError`.
std::vector<S::Loaded> loadAll(const QString &folder)
{
    std::vector<S::Loaded> all;
    for (const S::File &file : S::Files) {
        std::vector<S::Loaded> values = S::load(folder, file);
        all.insert(all.end(), values.begin(), values.end());
    }
    return all;
}

int mostrar(const QString &folder, const QStringList &arguments, Output &output)
{
    if (!arguments.isEmpty())
        throw Failure{ Failed, u"mostrar não recebe argumentos."_s };
    const std::vector<S::Loaded> all = loadAll(folder);
    if (output.json) {
        QJsonArray settings;
        for (const S::Loaded &loaded : all)
            settings.append(settingObject(loaded));
        const QJsonObject object{ { u"pasta"_s, QDir::toNativeSeparators(folder) }, { u"configuracoes"_s, settings } };
        output.out = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
        return Ok;
    }
    // A negative field width left-aligns and pads on the right. Longer names are not cut, so they
    // push the columns out of line.
    output.out = u"%1 %2 %3\n"_s.arg(u"NOME"_s, -26).arg(u"ARQUIVO:SEÇÃO:CHAVE"_s, -31).arg(u"VALOR"_s);
    for (const S::Loaded &loaded : all)
        output.out += u"%1 %2 %3\n"_s.arg(loaded.setting->alias.toString(), -26)
                          .arg(fullName(*loaded.setting), -31)
                          .arg(shownForPeople(loaded));
    return Ok;
}

// `Q_UNREACHABLE` marks the expectation that `loadAll` returns the setting that `settingNamed`
// found. Under --json, the full object is written even when the value does not load. In text, only
// a value that loads is written, and a secret is shown as "(definida)" or "(vazia)".
int obter(const QString &folder, const QStringList &arguments, Output &output)
{
    if (arguments.size() != 1)
        throw Failure{ Failed, u"obter precisa de um NOME."_s };
    const S::Setting &setting = settingNamed(arguments.front());
    for (const S::Loaded &loaded : loadAll(folder)) {
        if (loaded.setting != &setting)
            continue;
        const QString reason = reasonOf(loaded);
        if (output.json)
            output.out = QString::fromUtf8(QJsonDocument(settingObject(loaded)).toJson(QJsonDocument::Indented));
        else if (reason.isEmpty())
            output.out = (isSecret(setting) ? shownForPeople(loaded) : loaded.shown) + u'\n';
        // What the editor would show for a value that does not load is a guess:
        // no value, and the reason.
        if (!reason.isEmpty()) {
            // The exit code `Problems` is returned without a `Failure`, so any standard output
            // written above is kept.
            output.err = u"%1: %2\n"_s.arg(setting.alias, reason);
            return Problems;
        }
        return Ok;
    }
    Q_UNREACHABLE();
}

// Lists each stored value whose `reasonOf` is not empty. In text, each line reads like "ARQ
// [SECAO] CHAVE (NOME): motivo". The exit code is `Problems` when at least one value does not
// load.
int verificar(const QString &folder, const QStringList &arguments, Output &output)
{
    if (!arguments.isEmpty())
        throw Failure{ Failed, u"verificar não recebe argumentos."_s };
    QJsonArray problems;
    QString text;
    for (const S::Loaded &loaded : loadAll(folder)) {
        const QString reason = reasonOf(loaded);
        if (reason.isEmpty())
            continue;
        const S::Setting &setting = *loaded.setting;
        problems.append(QJsonObject{ { u"nome"_s, setting.alias.toString() },
            { u"arquivo"_s, setting.fileName.toString() }, { u"secao"_s, setting.section.toString() },
            { u"chave"_s, setting.key.toString() }, { u"motivo"_s, reason } });
        text += u"%1 [%2] %3 (%4): %5\n"_s.arg(setting.fileName, setting.section, setting.key, setting.alias, reason);
    }
    if (output.json) {
        output.out = QString::fromUtf8(
            QJsonDocument(QJsonObject{ { u"ok"_s, problems.isEmpty() }, { u"problemas"_s, problems } })
                .toJson(QJsonDocument::Indented));
    } else {
        output.out = problems.isEmpty() ? u"Todos os valores guardados podem ser lidos.\n"_s : text;
    }
    return problems.isEmpty() ? Ok : Problems;
}

// A changed value before and after; a password only as "(definida)",
// "(alterada)" or "(vazia)". Null before: the key was not in the file.
QJsonValue valueBefore(const S::Loaded &before)
{
    // Checked in order: absent, then undecipherable, then secret. That order means the raw stored
    // text in the "(ilegível: …)" form is only ever shown for non-secret settings.
    if (!before.present)
        return QJsonValue::Null;
    if (!before.error.isEmpty())
        return u"(ilegível)"_s;
    if (isSecret(*before.setting))
        return before.stored.isEmpty() ? u"(vazia)"_s : u"(definida)"_s;
    if (!before.problem.isEmpty())
        return u"(ilegível: %1)"_s.arg(before.stored);
    return before.shown;
}

// For a secret, an empty new value gives "(vazia)". A key that was present with non-empty text
// gives "(alterada)". Otherwise the result is "(definida)"; for example, a key that was absent and
// is set to "x".
QString valueAfter(const ApplyValues::Change &change)
{
    if (!isSecret(*change.before.setting))
        return change.after;
    if (change.after.isEmpty())
        return u"(vazia)"_s;
    return change.before.present && !change.before.stored.isEmpty() ? u"(alterada)"_s : u"(definida)"_s;
}

// Keeps only changes to the listed files. After a partial write, only the files actually written
// are reported; in a simulation, the planned files are.
QJsonArray changesObject(const ApplyValues::Plan &plan, const QStringList &files)
{
    QJsonArray changes;
    for (const ApplyValues::Change &change : plan.changes) {
        const S::Setting &setting = *change.before.setting;
        if (!files.contains(setting.fileName.toString()))
            continue;
        changes.append(
            QJsonObject{ { u"nome"_s, setting.alias.toString() }, { u"arquivo"_s, setting.fileName.toString() },
                { u"antes"_s, valueBefore(change.before) }, { u"depois"_s, valueAfter(change) } });
    }
    return changes;
}

QString changesText(const QJsonArray &changes)
{
    // A value starting with '(' is taken as a marker and left unquoted; a real value that starts
    // with '(' is shown the same way. For example, null gives "(ausente)" and abc gives "abc" in
    // quotes.
    const auto shown = [](const QJsonValue &value) {
        if (value.isNull())
            return u"(ausente)"_s;
        const QString text = value.toString();
        return text.startsWith(u'(') ? text : u'"' + text + u'"';
    };
    QString text;
    for (const QJsonValue &change : changes)
        text += u"  %1: %2 -> %3\n"_s.arg(
            change[u"nome"_s].toString(), shown(change[u"antes"_s]), shown(change[u"depois"_s]));
    return text;
}

// One warning per file that was overwritten in place instead of replaced at once.
QStringList inPlaceWarnings(const QStringList &files)
{
    QStringList warnings;
    for (const QString &file : files)
        warnings << u"%1 foi gravado por cima do arquivo antigo, e não trocado de uma vez: a pasta não permite "
                    "criar arquivos. Uma queda no meio da gravação pode deixá-lo pela metade; dê ao usuário "
                    "permissão de gravar na pasta."_s.arg(file);
    return warnings;
}

QString warningsText(const QStringList &warnings)
{
    QString text;
    for (const QString &warning : warnings)
        text += u"Aviso: "_s + warning + u'\n';
    return text;
}

// The plan is computed before anything is written. `ConfigWriter::Refused` means nothing was
// written; `WriteFailed` may come after some files were already written. The exit code is
// `Changed` whenever the list of files is not empty, which includes a simulation that would write
// something.
int change(
    const QString &folder, const std::vector<ApplyValues::Desired> &desired, const Options &options, Output &output)
{
    const ApplyValues::Plan plan = ApplyValues::plan(folder, desired);
    ConfigWriter::Report report;
    QStringList files;
    try {
        if (options.simulate) {
            // Simulation only checks, and reports every file in the plan as what would be written;
            // `report` is never filled.
            ConfigWriter::check(folder, plan.files);
            files = plan.fileNames();
        } else {
            report = ConfigWriter::write(folder, plan.files);
            files = report.written();
        }
    } catch (const ConfigWriter::Refused &refused) {
        // The setting named in the message is the one the writer refused.
        throw Failure{ Failed,
            u"%1 não pode ser gravado: %2. Nada foi gravado."_s.arg(refused.setting().alias, refused.text()) };
    } catch (const ConfigWriter::WriteFailed &failed) {
        const QStringList written = failed.done().written();
        const QStringList warnings = inPlaceWarnings(failed.done().writtenInPlace());
        // Set before the throw; `run` appends the failure text after it, so the warnings come
        // first on standard error.
        output.err = warningsText(warnings);
        const QString text = u"Não foi possível gravar \"%1\": %2. %3"_s.arg(failed.path(), failed.explanation(),
            written.isEmpty() ? u"Nada foi gravado."_s
                              : u"Já gravado: %1; as mudanças de %2 não foram gravadas."_s.arg(
                                  written.join(u", "), failed.fileName()));
        // These details override `run`'s default "alterado": false with whether any file was
        // written. They also say which files and changes did land, and which file failed.
        throw Failure{ FileError, text,
            QJsonObject{ { u"alterado"_s, !written.isEmpty() }, { u"arquivos"_s, QJsonArray::fromStringList(written) },
                { u"nomes"_s, QJsonArray::fromStringList(plan.names(written)) },
                { u"mudancas"_s, changesObject(plan, written) }, { u"falhou"_s, failed.fileName() },
                { u"avisos"_s, QJsonArray::fromStringList(warnings) } } };
    }
    // `changed` is true whenever files were written, or in a simulation would be.
    const bool changed = !files.isEmpty();
    const QStringList warnings = inPlaceWarnings(report.writtenInPlace());
    const QJsonArray changes = changesObject(plan, files);
    output.err = warningsText(warnings);
    if (output.json) {
        output.out = QString::fromUtf8(
            QJsonDocument(QJsonObject{ { u"alterado"_s, changed }, { u"simulado"_s, options.simulate },
                              { u"arquivos"_s, QJsonArray::fromStringList(files) },
                              { u"nomes"_s, QJsonArray::fromStringList(plan.names(files)) }, { u"mudancas"_s, changes },
                              { u"avisos"_s, QJsonArray::fromStringList(warnings) } })
                .toJson(QJsonDocument::Indented));
    } else if (!changed) {
        output.out = options.simulate ? u"Simulação: nada mudaria; os arquivos já têm esses valores.\n"_s
                                      : u"Nada mudou: os arquivos já têm esses valores.\n"_s;
    } else {
        output.out = (options.simulate ? u"Simulação, nada foi gravado. Seria gravado: %1.\n"_s : u"Gravado: %1.\n"_s)
                         .arg(files.join(u", "))
            + changesText(changes);
    }
    return changed ? Changed : Ok;
}

// --help wins over --version, and both answer even when the command is unknown. With no command,
// the help goes to standard error with exit code `Failed`.
int runCommand(const Options &options, const Context &context, Output &output)
{
    if (options.help) {
        output.out = helpText();
        return Ok;
    }
    if (options.version) {
        output.out = versionText();
        return Ok;
    }
    if (options.operands.isEmpty()) {
        output.err = helpText();
        return Failed;
    }
    const QString command = options.operands.front();
    const QStringList arguments = options.operands.mid(1);
    static const QStringList Commands{ u"mostrar"_s, u"obter"_s, u"definir"_s, u"aplicar"_s, u"verificar"_s };
    // The command and the option combinations are checked before the password, so these mistakes
    // are reported without asking for one.
    if (!Commands.contains(command))
        throw Failure{ Failed, u"Comando desconhecido: \"%1\". Comandos: %2."_s.arg(command, Commands.join(u", ")) };
    const bool changes = command == u"definir" || command == u"aplicar";
    if (!changes && (options.simulate || options.allowEmptyPassword))
        throw Failure{ Failed, u"As opções --simular e --permitir-senha-vazia só valem para definir e aplicar."_s };

    // The password is checked before the folder, so nothing about the folder or its files is
    // reported without the right password.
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
    return change(folder, desired, options, output);
}

} // namespace

Result run(const Context &context)
{
    // --json is looked for in the raw list, so it counts even after "--" and even when
    // `parseOptions` throws.
    Output output{ context.arguments.contains(u"--json"_s), {}, {} };
    int exitCode = Ok;
    try {
        try {
            // Any `VelmoError` that no command caught itself becomes a `FileError`.
            exitCode = runCommand(parseOptions(context.arguments), context, output);
        } catch (const VelmoError &error) {
            // The INI engine could not read a file; its texts are Portuguese.
            throw Failure{ FileError, error.text() };
        }
    } catch (const Failure &failure) {
        exitCode = failure.exitCode;
        // Appended, so warnings already written to standard error stay ahead of the message.
        output.err += failure.text + u'\n';
        // On failure, standard output holds nothing in text mode; under --json, it holds only the
        // error object built below.
        output.out.clear();
        if (output.json) {
            QJsonObject result{ { u"alterado"_s, false } };
            for (auto it = failure.details.begin(); it != failure.details.end(); ++it)
                result.insert(it.key(), it.value());
            result.insert(u"erro"_s, failure.text);
            result.insert(u"codigo"_s, failure.exitCode);
            output.out = QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Indented));
        }
    }
    // Both streams are returned as UTF-8 bytes.
    return { exitCode, output.out.toUtf8(), output.err.toUtf8() };
}

} // namespace VelmoConfig
