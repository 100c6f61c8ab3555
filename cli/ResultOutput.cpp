/*
 * Gathers what one run prints: standard output in m_out and standard error in m_err, as a table or
 * text for people or as indented JSON with --json. A command calls one of text, usage, settings,
 * setting, problems or changes, or error when it fails. changes and error describe the plan stored
 * earlier by writing, so writing must come before changes. result hands both texts over as UTF-8
 * with the exit code. A secret's value appears only as set, empty or changed.
 */
#include "ResultOutput.h"

#include "CliError.h"
#include "DesiredValues.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace VelmoConfig {

namespace S = ConfigSchema;

namespace {

// The cipher's own text for a value that does not decipher is the window's
// (English) conversion error; the console says it in Portuguese.
const QString Undecipherable = u"o valor cifrado guardado não pode ser decifrado"_s;

// Indented JSON, encoded as UTF-8 and then turned back into a QString so it is stored like the
// text output.
QString jsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

// Where a setting is: its short name, file, section and key.
QJsonObject settingPlace(const S::Setting &setting)
{
    return QJsonObject{
        { u"nome"_s, setting.alias.toString() },
        { u"arquivo"_s, setting.fileName.toString() },
        { u"secao"_s, setting.section.toString() },
        { u"chave"_s, setting.key.toString() },
    };
}

// A secret gives only "definida" (whether anything is stored) and never a "valor"; its problem
// text is left out too. The cipher's own error text is always replaced by the fixed Portuguese
// one.
QJsonObject settingObject(const S::Loaded &loaded)
{
    QJsonObject object = settingPlace(*loaded.setting);
    if (isSecret(*loaded.setting)) {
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

QString fullName(const S::Setting &setting)
{
    return u"%1:%2:%3"_s.arg(setting.fileName, setting.section, setting.key);
}

// What a person sees of a value; a secret only as set or not.
QString shownForPeople(const S::Loaded &loaded)
{
    if (!loaded.error.isEmpty())
        return u"(ilegível: %1)"_s.arg(Undecipherable);
    if (isSecret(*loaded.setting))
        return loaded.stored.isEmpty() ? u"(vazia)"_s : u"(definida)"_s;
    if (!loaded.problem.isEmpty())
        return u"%1  (aviso: %2)"_s.arg(loaded.shown, loaded.problem);
    return loaded.shown;
}

// A changed value before and after; a password only as "(definida)",
// "(alterada)" or "(vazia)". Null before: the key was not in the file.
QJsonValue valueBefore(const S::Loaded &before)
{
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

// "(alterada)" only when a non-empty secret was stored before. A secret that was absent or empty
// and is now given a value gives "(definida)".
QString valueAfter(const ApplyValues::Change &change)
{
    if (!isSecret(*change.before.setting))
        return change.after;
    if (change.after.isEmpty())
        return u"(vazia)"_s;
    return change.before.present && !change.before.stored.isEmpty() ? u"(alterada)"_s : u"(definida)"_s;
}

// Only changes in the given files are listed, so after a write that failed partway, the changes in
// the unwritten files do not appear.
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
    // A null before, meaning the key was absent, prints as "(ausente)". Values in parentheses
    // print bare and all others in quotes.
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

// One warning per file written in place instead of replaced.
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

// What a write of `plan` wrote (or would write): the files, the names and the
// changes in them, and the warnings.
QJsonObject writtenObject(const ApplyValues::Plan &plan, const QStringList &files, const QStringList &warnings)
{
    // "alterado" is true exactly when the list of files is non-empty; for a simulation that list
    // holds the files that would be written.
    return QJsonObject{ { u"alterado"_s, !files.isEmpty() }, { u"arquivos"_s, QJsonArray::fromStringList(files) },
        { u"nomes"_s, QJsonArray::fromStringList(plan.names(files)) }, { u"mudancas"_s, changesObject(plan, files) },
        { u"avisos"_s, QJsonArray::fromStringList(warnings) } };
}

} // namespace

// A deciphering error takes precedence over a problem, and an empty result means the value loaded
// cleanly.
QString reasonOf(const S::Loaded &loaded)
{
    return loaded.error.isEmpty() ? loaded.problem : Undecipherable;
}

ResultOutput::ResultOutput(bool json)
    : m_json(json)
{
}

// Replaces any earlier output.
void ResultOutput::text(const QString &out)
{
    m_out = out;
}

void ResultOutput::usage(const QString &err)
{
    m_err = err;
}

// The JSON form gives the folder with native separators; the table uses the same column widths as
// the help text.
void ResultOutput::settings(const QString &folder, const std::vector<S::Loaded> &all)
{
    if (m_json) {
        QJsonArray settings;
        for (const S::Loaded &loaded : all)
            settings.append(settingObject(loaded));
        m_out = jsonText(
            QJsonObject{ { u"pasta"_s, QDir::toNativeSeparators(folder) }, { u"configuracoes"_s, settings } });
        return;
    }
    m_out = u"%1 %2 %3\n"_s.arg(u"NOME"_s, -26).arg(u"ARQUIVO:SEÇÃO:CHAVE"_s, -31).arg(u"VALOR"_s);
    for (const S::Loaded &loaded : all)
        m_out += u"%1 %2 %3\n"_s.arg(loaded.setting->alias.toString(), -26)
                     .arg(fullName(*loaded.setting), -31)
                     .arg(shownForPeople(loaded));
}

// In JSON the object is always printed, with its "erro" or "aviso". As text, the value is printed
// only when it loaded cleanly. In both modes the reason goes to standard error.
void ResultOutput::setting(const S::Loaded &loaded)
{
    const S::Setting &setting = *loaded.setting;
    const QString reason = reasonOf(loaded);
    if (m_json)
        m_out = jsonText(settingObject(loaded));
    else if (reason.isEmpty())
        m_out = (isSecret(setting) ? shownForPeople(loaded) : loaded.shown) + u'\n';
    // What the editor would show for a value that does not load is a guess:
    // no value, and the reason.
    if (!reason.isEmpty())
        m_err = u"%1: %2\n"_s.arg(setting.alias, reason);
}

// Both forms are built, then one is chosen. An empty list gives "ok": true in JSON and a
// confirmation as text.
void ResultOutput::problems(const std::vector<S::Loaded> &problems)
{
    QJsonArray objects;
    QString text;
    for (const S::Loaded &loaded : problems) {
        const S::Setting &setting = *loaded.setting;
        const QString reason = reasonOf(loaded);
        QJsonObject object = settingPlace(setting);
        object.insert(u"motivo"_s, reason);
        objects.append(object);
        text += u"%1 [%2] %3 (%4): %5\n"_s.arg(setting.fileName, setting.section, setting.key, setting.alias, reason);
    }
    if (m_json)
        m_out = jsonText(QJsonObject{ { u"ok"_s, problems.empty() }, { u"problemas"_s, objects } });
    else
        m_out = problems.empty() ? u"Todos os valores guardados podem ser lidos.\n"_s : text;
}

void ResultOutput::writing(const ApplyValues::Plan &plan)
{
    m_plan = plan;
}

// The in-place warnings go to standard error in both modes, replacing anything there. "simulado"
// is added only to the JSON result.
void ResultOutput::changes(const QStringList &files, const QStringList &writtenInPlace, bool simulated)
{
    const QStringList warnings = inPlaceWarnings(writtenInPlace);
    QJsonObject result = writtenObject(*m_plan, files, warnings);
    m_err = warningsText(warnings);
    if (m_json) {
        result.insert(u"simulado"_s, simulated);
        m_out = jsonText(result);
    } else if (files.isEmpty()) {
        m_out = simulated ? u"Simulação: nada mudaria; os arquivos já têm esses valores.\n"_s
                          : u"Nada mudou: os arquivos já têm esses valores.\n"_s;
    } else {
        m_out = (simulated ? u"Simulação, nada foi gravado. Seria gravado: %1.\n"_s : u"Gravado: %1.\n"_s)
                    .arg(files.join(u", "))
            + changesText(result[u"mudancas"_s].toArray());
    }
}

// "alterado" stays false unless some files were already written; then the written files, names and
// changes are reported with the one that failed.
void ResultOutput::error(const CliError &error)
{
    QJsonObject result{ { u"alterado"_s, false } };
    // A write fails halfway only while a plan is written.
    if (error.partialWrite && m_plan) {
        const QStringList warnings = inPlaceWarnings(error.partialWrite->writtenInPlace);
        m_err = warningsText(warnings);
        result = writtenObject(*m_plan, error.partialWrite->written, warnings);
        result.insert(u"falhou"_s, error.partialWrite->failed);
    }
    // The error text is appended after any warnings. Earlier standard output is dropped, so a
    // failed run prints on standard output only the JSON error object.
    m_err += error.text + u'\n';
    m_out.clear();
    if (m_json) {
        result.insert(u"erro"_s, error.text);
        result.insert(u"codigo"_s, error.exitCode);
        m_out = jsonText(result);
    }
}

// The exit code is taken as given; this only pairs it with the two texts.
Result ResultOutput::result(int exitCode) const
{
    return { exitCode, m_out.toUtf8(), m_err.toUtf8() };
}

} // namespace VelmoConfig
