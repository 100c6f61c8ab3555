/*
 * Holds the tables of the terminal's two files and converts each setting between the text the
 * editor shows and the text the file stores. storedForm maps each value kind to one of four stored
 * forms, and shownValue, storedValue and load each switch on that form. itemsOf supplies the list
 * that the two index kinds select from. load reads every row of a File through TIniFile, decides
 * whether each key is present and computes the shown text. It also flags stored text the editor
 * would not have written, and each Loaded row points at the row of file.settings it came from.
 */
#include "ConfigSchema.h"

#include "BuildSettings.h"
#include "IniFile.h"
#include "StrToInt.h"
#include "ValueCipher.h"
#include "VelmoError.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ConfigSchema {

using enum ValueKind;

// IMPMODELO stores a name's position, so inserting or reordering entries changes what existing
// files mean; the 14 entries give stored indexes 0 to 13.
const std::array<QStringView, 14> PrinterModels{
    u"ppTexto",
    u"ppEscPosEpson",
    u"ppEscBematech",
    u"ppEscDaruma",
    u"ppEscVox",
    u"ppEscDiebold",
    u"ppEscEpsonP2",
    u"ppCustomPos",
    u"ppEscPosStar",
    u"ppEscZJiang",
    u"ppEscGPrinter",
    u"ppEscDatecs",
    u"ppEscSunmi",
    u"ppExterno",
};

// TIPOIMP stores these as 0, 1 or 2; as with PrinterModels, the order is part of the file format.
const std::array<QStringView, 3> NfceItems{ u"NORMAL", u"REDUZIDA", u"ESCPOS" };

// The terminal reads these keys in exactly these forms; the order is the order
// in which the keys are written and read. Aliases read like the captions.
const std::array<Setting, 22> ConfigGeral{ {
    { u"ConfigGeral.ini", u"DADOS", u"SERVIDOR", Enciphered, u"", u"api_servidor", u"", {} },
    { u"ConfigGeral.ini", u"DADOS", u"PORTA", Enciphered, u"", u"api_porta", u"", {} },
    { u"ConfigGeral.ini", u"DADOS", u"API_U", Enciphered, u"", u"api_usuario", u"", {} },
    { u"ConfigGeral.ini", u"DADOS", u"API_S", Secret, u"", u"api_senha", u"", {} },
    { u"ConfigGeral.ini", u"PDV", u"IMPMODELO", PrinterModel, u"0", u"impressora_modelo", u"ppTexto", {} },
    { u"ConfigGeral.ini", u"PDV", u"TIPOIMP", NfceItem, u"0", u"impressao_nfce", u"NORMAL", {} },
    { u"ConfigGeral.ini", u"PDV", u"IMPPORTA", Text, u"", u"impressora_porta", u"", {} },
    { u"ConfigGeral.ini", u"PDV", u"IMPMARGEM", Text, u"", u"margem_e", u"", {} },
    { u"ConfigGeral.ini", u"PDV", u"IMPESPLINHA", Text, u"", u"espaco_l", u"", {} },
    { u"ConfigGeral.ini", u"PDV", u"IMPESPCUPOM", Text, u"", u"espaco_c", u"", {} },
    { u"ConfigGeral.ini", u"PDV", u"IMPCORTAP", SimNao, u"N", u"cortar_papel", u"N", {} },
    { u"ConfigGeral.ini", u"PDV", u"IMPLOGO", SimNao, u"N", u"imp_logo", u"N", {} },
    { u"ConfigGeral.ini", u"PDV", u"IMPGENERICA", SimNao, u"N", u"generica", u"N", {} },
    { u"ConfigGeral.ini", u"PDV", u"ENCABAST", SimNao, u"N", u"enc_por_abastecimento", u"N", {} },
    { u"ConfigGeral.ini", u"PDV", u"NAOFISCAL", SimNao, u"N", u"pdv_nao_fiscal", u"N", {} },
    { u"ConfigGeral.ini", u"PDV", u"AUTOPOSTO", SimNao, u"N", u"limpar_abastec_automatico", u"N", {} },
    { u"ConfigGeral.ini", u"PDV", u"ATACADO", SimNao, u"N", u"atacado", u"N", {} },
    { u"ConfigGeral.ini", u"PDV", u"ENCTOTBRUTO", SimNao, u"N", u"enc_tot_bruto", u"N", {} },
    { u"ConfigGeral.ini", u"CORES", u"ESTRUTURA", Colour, u"", u"cor_estruturas", u"", u"$00C0C0C0" },
    { u"ConfigGeral.ini", u"CORES", u"TEXTO", Colour, u"", u"cor_txt_estruturas", u"", u"$00000000" },
    { u"ConfigGeral.ini", u"CORES", u"LOGO", Text, u"", u"logo_softwarehouse", u"", {} },
    { u"ConfigGeral.ini", u"CORES", u"LOGOEST", Text, u"", u"logo_estabelecimento", u"", {} },
} };

// All five database rows are enciphered; freshInstall gives port "1433", user "sa" and
// BuildSettings::DefaultDbPassword, so a first save of a missing Config.ini stores them.
const std::array<Setting, 5> Config{ {
    { u"Config.ini", u"DADOS", u"SERVIDOR", Enciphered, u"", u"banco_servidor", u"", {} },
    { u"Config.ini", u"DADOS", u"BANCO", Enciphered, u"", u"banco_nome", u"", {} },
    { u"Config.ini", u"DADOS", u"PORTA", Enciphered, u"", u"banco_porta", u"1433", {} },
    { u"Config.ini", u"DADOS", u"USUARIO", Enciphered, u"", u"banco_usuario", u"sa", {} },
    { u"Config.ini", u"DADOS", u"SENHA", Secret, u"", u"banco_senha", BuildSettings::DefaultDbPassword, {} },
} };

// ConfigGeral.ini comes first, matching the order the header states for the keys.
const std::array<File, 2> Files{ {
    { u"ConfigGeral.ini", ConfigGeral },
    { u"Config.ini", Config },
} };

// Secret and Enciphered share one stored form here; both go through the cipher.
StoredForm storedForm(ValueKind kind)
{
    switch (kind) {
    case Enciphered:
    case Secret:
        return StoredForm::Enciphered;
    case PrinterModel:
    case NfceItem:
        return StoredForm::Index;
    case SimNao:
        return StoredForm::SimNao;
    case Text:
    case Colour:
        return StoredForm::Plain;
    }
    // Reached only for a value outside the enumeration, since every enumerator returns above.
    Q_UNREACHABLE();
}

// Every kind but PrinterModel and NfceItem gets an empty span, so selectedItem yields -1 for them.
std::span<const QStringView> itemsOf(ValueKind kind)
{
    if (kind == PrinterModel)
        return PrinterModels;
    if (kind == NfceItem)
        return NfceItems;
    return {};
}

// Example: folder "C:\Velmo" becomes "C:/Velmo/", then "C:/Velmo/Config.ini"; a folder already
// ending in '/' gets no second separator.
QString filePath(const QString &folder, QStringView fileName)
{
    QString path = QDir::fromNativeSeparators(folder);
    if (!path.endsWith(u'/'))
        path += u'/';
    return path + fileName.toString();
}

namespace {

// The item a stored index selects: text that is not a number counts as 0, an
// index outside the list selects nothing (-1).
int selectedItem(const Setting &setting, const QString &stored, bool *converted = nullptr)
{
    // Traces for PrinterModel: "abc" fails to convert, counts as 0 and selects "ppTexto"; "14"
    // converts but is past the last index 13, so -1; "-1" is also -1.
    int index = 0;
    const bool ok = TryStrToInt(stored, index);
    if (converted)
        *converted = ok;
    // index is set back to 0 on failure whatever TryStrToInt left in it.
    if (!ok)
        index = 0;
    const auto items = itemsOf(setting.kind);
    return index >= 0 && index < qsizetype(items.size()) ? index : -1;
}

} // namespace

// Examples: NfceItem stored "2" shows "ESCPOS" and "7" shows ""; SimNao stored "s" shows "N",
// since only the exact "S" counts as checked.
QString shownValue(const Setting &setting, const QString &stored)
{
    switch (storedForm(setting.kind)) {
    case StoredForm::Enciphered:
        return ValueCipher::crypt(u"D"_s, stored);
    case StoredForm::Index: {
        const int index = selectedItem(setting, stored);
        return index < 0 ? QString() : itemsOf(setting.kind)[size_t(index)].toString();
    }
    case StoredForm::SimNao:
        return stored == u"S" ? u"S"_s : u"N"_s;
    case StoredForm::Plain:
        return stored;
    }
    Q_UNREACHABLE();
}

// The check runs on each UTF-16 unit against the seven break code points; the first match throws
// with it as four uppercase hex digits, e.g. a carriage return reports "000D". Tabs and other
// control characters pass.
void checkOneLine(QStringView shown)
{
    for (const QChar c : shown) {
        switch (c.unicode()) {
        case u'\n':
        case u'\v':
        case u'\f':
        case u'\r':
        case 0x85:
        case 0x2028:
        case 0x2029:
            throw VelmoError(
                u"o valor contém uma quebra de linha (U+%1), e cada configuração guarda uma linha só"_s.arg(
                    QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0')));
        default:
            break;
        }
    }
}

// The line check comes before the switch, so plain, index and S/N values are refused for a line
// break just as enciphered ones are.
QString storedValue(const Setting &setting, const QString &shown)
{
    checkOneLine(shown);
    switch (storedForm(setting.kind)) {
    case StoredForm::Enciphered:
        // A plain Crypt("C") may pick a start byte that garbles some texts;
        // storing only what deciphers back keeps the terminal's settings intact.
        return ValueCipher::encipherForStorage(shown);
    case StoredForm::Index: {
        // Typed text names an item without regard to case ("normal" is
        // "NORMAL"); text that names no item stores -1.
        const auto items = itemsOf(setting.kind);
        const auto found = std::find_if(items.begin(), items.end(),
            [&shown](QStringView item) { return item.compare(shown, Qt::CaseInsensitive) == 0; });
        // Example: NfceItem "reduzida" matches "REDUZIDA" at position 1 and stores "1"; text
        // naming no item stores "-1", which shownValue later shows as empty and load flags as a
        // problem.
        return QString::number(found == items.end() ? -1 : int(found - items.begin()));
    }
    case StoredForm::SimNao:
        // Only the exact "S" stores "S"; "s", "Sim" or an empty text store "N".
        return shown == u"S" ? u"S"_s : u"N"_s;
    case StoredForm::Plain:
        return shown;
    }
    Q_UNREACHABLE();
}

std::vector<Loaded> load(const QString &folder, const File &file)
{
    const TIniFile ini(filePath(folder, file.fileName));
    // Existence is checked on the same path the TIniFile was given; it decides only the shown
    // text, while stored and present are still read from the ini.
    const bool freshInstall = !QFileInfo::exists(filePath(folder, file.fileName));
    // A key is missing when it reads neither as one marker nor as another.
    static const QString Missing1 = u"\x01"_s;
    static const QString Missing2 = u"\x02"_s;
    std::vector<Loaded> result;
    result.reserve(file.settings.size());
    for (const Setting &setting : file.settings) {
        Loaded loaded;
        loaded.setting = &setting;
        const QString section = setting.section.toString();
        const QString key = setting.key.toString();
        loaded.stored = ini.ReadString(section, key, setting.readDefault.toString());
        // A stored value can equal at most one of the two different markers, so a key counts as
        // present exactly when at least one read returns something other than its marker.
        loaded.present
            = ini.ReadString(section, key, Missing1) != Missing1 || ini.ReadString(section, key, Missing2) != Missing2;
        // For a missing file, shownValue is skipped and error stays empty, but the problem checks
        // below still run on whatever stored text was read.
        if (freshInstall) {
            loaded.shown = setting.freshInstall.toString();
        } else {
            try {
                loaded.shown = shownValue(setting, loaded.stored);
            } catch (const VelmoError &error) {
                loaded.error = error.text();
            }
        }
        switch (storedForm(setting.kind)) {
        case StoredForm::Index: {
            bool converted = false;
            // Examples: "abc" is not converted and gets the not-a-number message; "20" converts
            // but selects nothing and gets the index message with "20"; "3" for PrinterModel
            // raises no problem.
            if (selectedItem(setting, loaded.stored, &converted) < 0 || !converted)
                loaded.problem = converted ? u"o índice %1 não é um item da lista"_s.arg(loaded.stored)
                                           : u"o índice guardado não é um número"_s;
            break;
        }
        case StoredForm::SimNao:
            // The comparison is exact, so "s" or an empty stored text raise the problem, though
            // shownValue shows "N" for both.
            if (loaded.stored != u"S" && loaded.stored != u"N")
                loaded.problem = u"o valor guardado não é \"S\" nem \"N\" e vale como \"N\""_s;
            break;
        case StoredForm::Plain:
            // Among plain kinds only Colour is checked, and Text rows never get a problem. An
            // empty colour gets its own message, apart from text that TryStrToInt cannot read.
            if (setting.kind == Colour) {
                int colour = 0;
                if (!TryStrToInt(loaded.stored, colour))
                    loaded.problem = loaded.stored.isEmpty()
                        ? u"a cor está vazia ou não está no arquivo, e o editor não a carrega"_s
                        : u"a cor guardada \"%1\" não é um número inteiro"_s.arg(loaded.stored);
            }
            break;
        // Enciphered rows report trouble only through error, set above.
        case StoredForm::Enciphered:
            break;
        }
        result.push_back(std::move(loaded));
    }
    return result;
}

} // namespace ConfigSchema
