/*
 * Turns the arguments of definir and the JSON object of aplicar into a list of desired values, one
 * per setting, each already checked against the rules the editor applies. Names are resolved
 * against the schema by settingNamed, a secret's text is read by readSecret from standard input or
 * a file, and addDesired refuses a setting given twice before running checkInput on it. A
 * stdinUsed flag is shared across one call to desiredFromArguments, so at most one value can come
 * from standard input. Nothing here touches the configuration files.
 */
#include "DesiredValues.h"

#include "CliError.h"
#include "JsonInput.h"
#include "Options.h"
#include "StrToInt.h"
#include "VelmoConfig.h"
#include "VelmoError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace VelmoConfig {

namespace S = ConfigSchema;

// Called only after an open has failed, so the checks run from the most specific cause to the
// least, and the last line covers a file that passes them all.
QString readProblem(const QString &path)
{
    const QFileInfo info(path);
    // QFileInfo::exists follows links, so a broken link is not reported as missing; it falls
    // through to "not a regular file".
    if (!info.exists() && !info.isSymLink())
        return info.absoluteDir().exists() ? u"o arquivo não existe"_s : u"a pasta do arquivo não existe"_s;
    if (info.isDir())
        return u"é uma pasta, não um arquivo"_s;
    if (!info.isFile())
        return u"não é um arquivo comum"_s;
    if (!info.isReadable())
        return u"sem permissão para ler o arquivo"_s;
    return u"o sistema não permitiu a leitura"_s;
}

// One part is matched against the alias and three parts against file, section and key, all
// case-insensitively; a name with two or four parts never matches and ends in the throw. The first
// match in schema order is returned.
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
    throw CliError{ Failed, u"Nome desconhecido: \"%1\". Veja os nomes com velmo-config --help."_s.arg(name) };
}

bool isSecret(const S::Setting &setting)
{
    return setting.kind == S::ValueKind::Secret;
}

namespace {

// Refuses what the editor would not let a user enter; the message never
// repeats a secret.
void checkInput(const S::Setting &setting, const QString &shown, const Options &options)
{
    const auto refuse = [&](const QString &why) { throw CliError{ Failed, u"%1: %2"_s.arg(setting.alias, why) }; };
    // The core refuses a line break with its reason, the one core error that
    // is the user's input rather than a file.
    try {
        // checkOneLine reports a refusal by throwing VelmoError; it is turned into a CliError here
        // so the exit code is Failed.
        S::checkOneLine(shown);
    } catch (const VelmoError &error) {
        refuse(nothingWritten(error.text()));
    }
    const auto items = S::itemsOf(setting.kind);
    switch (setting.kind) {
    case S::ValueKind::PrinterModel:
    case S::ValueKind::NfceItem:
        // The match is exact and case-sensitive against the kind's fixed list, and the refusal
        // lists every allowed item.
        if (std::find(items.begin(), items.end(), QStringView(shown)) == items.end()) {
            QStringList names;
            for (const QStringView item : items)
                names << item.toString();
            refuse(u"%1 desconhecido: \"%2\". Use um destes: %3."_s.arg(
                setting.kind == S::ValueKind::PrinterModel ? u"modelo de impressora"_s : u"item de Impressão NFCE"_s,
                shown, names.join(u", ")));
        }
        return;
    case S::ValueKind::SimNao:
        if (shown != u"S" && shown != u"N")
            refuse(u"use \"S\" ou \"N\", não \"%1\"."_s.arg(shown));
        return;
    case S::ValueKind::Colour: {
        int value = 0;
        // Only whether the text parses as an integer matters here; the text itself is what gets
        // stored, not the parsed number.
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
    case S::ValueKind::Text:
    // Any single-line text is accepted for these kinds.
    case S::ValueKind::Enciphered:
        return;
    }
}

// A secret's text from standard input or a file: one line, its line break dropped.
QString readSecret(const S::Setting &setting, const QString &source, const Context &context, bool &stdinUsed)
{
    QByteArray bytes;
    // "-" may be used by only one argument, because the first reader consumes all of standard
    // input. With no input device the text is empty, so checkInput then refuses it unless empty
    // passwords are allowed.
    if (source == u"-") {
        if (stdinUsed)
            throw CliError{ Failed, u"Só um valor pode vir da entrada padrão."_s };
        stdinUsed = true;
        if (context.input)
            bytes = context.input->readAll();
    } else if (source.startsWith(u'@')) {
        // The path after '@' is used as given, so a relative path is taken from the current
        // directory.
        QFile file(source.mid(1));
        if (!file.open(QIODevice::ReadOnly))
            throw CliError{ Failed,
                u"%1: não foi possível ler o arquivo \"%2\": %3."_s.arg(
                    setting.alias, QDir::toNativeSeparators(file.fileName()), readProblem(file.fileName())) };
        bytes = file.readAll();
    } else {
        // The error names the setting but never repeats the value.
        throw CliError{ Failed,
            u"%1 é uma senha e não pode vir na linha de comando (a lista de processos mostra os "
            "argumentos): use %1=- (entrada padrão) ou %1=@ARQUIVO."_s.arg(setting.alias) };
    }
    // Exactly one line end: LF, or CRLF as Windows hands standard input over.
    if (bytes.endsWith("\r\n"))
        bytes.chop(2);
    else if (bytes.endsWith('\n'))
        bytes.chop(1);
    return QString::fromUtf8(bytes);
}

// Settings are compared by address, so giving a setting once by its alias and once by its full
// name still counts as twice.
void addDesired(
    std::vector<ApplyValues::Desired> &desired, const S::Setting &setting, const QString &shown, const Options &options)
{
    for (const ApplyValues::Desired &d : desired) {
        if (d.setting == &setting)
            throw CliError{ Failed, u"%1 foi dado mais de uma vez."_s.arg(setting.alias) };
    }
    checkInput(setting, shown, options);
    desired.push_back({ &setting, shown });
}

} // namespace

std::vector<ApplyValues::Desired> desiredFromArguments(
    const QStringList &arguments, const Context &context, const Options &options)
{
    if (arguments.isEmpty())
        throw CliError{ Failed, u"definir precisa de pelo menos um NOME=VALOR."_s };
    std::vector<ApplyValues::Desired> desired;
    bool stdinUsed = false;
    for (const QString &argument : arguments) {
        const qsizetype equals = argument.indexOf(u'=');
        // Zero means the argument starts with '='. The message quotes the whole argument only when
        // it has no '=' at all; otherwise it quotes nothing, so no value is repeated.
        if (equals <= 0)
            throw CliError{ Failed,
                u"Esperado NOME=VALOR, veio \"%1\"."_s.arg(argument.left(equals < 0 ? argument.size() : 0)) };
        const S::Setting &setting = settingNamed(argument.left(equals));
        // The split is at the first '=', so "a=b=c" gives the name "a" and the value "b=c".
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
        throw CliError{ Failed, u"aplicar precisa de um ARQUIVO.json (ou \"-\" para a entrada padrão)."_s };
    QByteArray bytes;
    const QString &source = arguments.front();
    // This path does not use stdinUsed: aplicar reads standard input only once, and secrets come
    // inside the JSON itself.
    if (source == u"-") {
        if (context.input)
            bytes = context.input->readAll();
    } else {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            throw CliError{ Failed,
                u"Não foi possível ler \"%1\": %2."_s.arg(QDir::toNativeSeparators(source), readProblem(source)) };
        bytes = file.readAll();
    }
    std::vector<ApplyValues::Desired> desired;
    for (const JsonInput::Member &member : JsonInput::objectMembers(bytes)) {
        const S::Setting &setting = settingNamed(member.name);
        const QJsonValue &value = member.value;
        QString shown;
        // Strings are taken as they are. A JSON boolean is accepted only for an S/N setting. A
        // number is accepted only for any other kind that is not a secret, and only if it is whole
        // and below 2^31 in magnitude: 12.0 becomes "12", while 1.5 and 3e9 are refused.
        if (value.isString()) {
            shown = value.toString();
        } else if (value.isBool() && setting.kind == S::ValueKind::SimNao) {
            shown = value.toBool() ? u"S"_s : u"N"_s;
        } else if (value.isDouble() && setting.kind != S::ValueKind::SimNao && !isSecret(setting)
            && std::abs(value.toDouble()) < 2147483648.0 && value.toDouble() == std::trunc(value.toDouble())) {
            shown = QString::number(qint64(value.toDouble()));
        } else {
            throw CliError{ Failed, u"%1: o valor deve ser um texto JSON."_s.arg(setting.alias) };
        }
        addDesired(desired, setting, shown, options);
    }
    return desired;
}

} // namespace VelmoConfig
