#include "ConfigTables.h"

#include "IniFile.h"
#include "MyUtil.h"
#include "StrToInt.h"
#include "ValueCipher.h"
#include "VelmoError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPalette>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

namespace ConfigTables {

using enum ValueForm;

// The terminal reads these keys in exactly these forms; the order is the order
// in which the keys are written and read.
const std::array<Row, 22> ConfigGeralRows{ {
    { u"DADOS", u"SERVIDOR", u"edServer", Enciphered, u"", u"Servidor", u"API" },
    { u"DADOS", u"PORTA", u"edPortaBD", Enciphered, u"", u"Porta", u"API" },
    { u"DADOS", u"API_U", u"edUserNameBD", Enciphered, u"", u"Usuário", u"API" },
    { u"DADOS", u"API_S", u"edPasswordBD", Enciphered, u"", u"Senha", u"API" },
    { u"PDV", u"IMPMODELO", u"cbxImpAcbr", Index, u"0", u"Modelo", u"PDV" },
    { u"PDV", u"TIPOIMP", u"cbxTipoImp", Index, u"0", u"Impressão NFCE", u"PDV" },
    { u"PDV", u"IMPPORTA", u"EditPortaAcbr", Plain, u"", u"Porta", u"PDV" },
    { u"PDV", u"IMPMARGEM", u"EditMargemImp", Plain, u"", u"Margem E", u"PDV" },
    { u"PDV", u"IMPESPLINHA", u"EditEspacoLinha", Plain, u"", u"Espaço L", u"PDV" },
    { u"PDV", u"IMPESPCUPOM", u"EditEspacoCupom", Plain, u"", u"Espaço C", u"PDV" },
    { u"PDV", u"IMPCORTAP", u"chkCortarPapel", SimNao, u"N", u"Cortar Papel", u"PDV" },
    { u"PDV", u"IMPLOGO", u"chkImpLogo", SimNao, u"N", u"Imp. Logo", u"PDV" },
    { u"PDV", u"IMPGENERICA", u"chkImpGenerica", SimNao, u"N", u"Genérica", u"PDV" },
    { u"PDV", u"ENCABAST", u"chkEncAbast", SimNao, u"N", u"Enc. Por Abastecimento", u"PDV" },
    { u"PDV", u"NAOFISCAL", u"chkNaoFiscal", SimNao, u"N", u"PDV Não Fiscal", u"PDV" },
    { u"PDV", u"AUTOPOSTO", u"chkAutoPosto", SimNao, u"N", u"Limpar Abastec. Automatico", u"PDV" },
    { u"PDV", u"ATACADO", u"chkAtacado", SimNao, u"N", u"Atacado", u"PDV" },
    { u"PDV", u"ENCTOTBRUTO", u"chkEncTotBruto", SimNao, u"N", u"Enc. Tot. Bruto", u"PDV" },
    { u"CORES", u"ESTRUTURA", u"EditCorEst", Plain, u"", u"Estruturas", u"PDV" },
    { u"CORES", u"TEXTO", u"EditCorTextos", Plain, u"", u"Txt das Estruturas", u"PDV" },
    { u"CORES", u"LOGO", u"EditLogo", Plain, u"", u"Logo SoftwareHouse", u"PDV" },
    { u"CORES", u"LOGOEST", u"EditLogoEst", Plain, u"", u"Logo Estabelecimento", u"PDV" },
} };

const std::array<Row, 5> ConfigRows{ {
    { u"DADOS", u"SERVIDOR", u"editServerDB", Enciphered, u"", u"Servidor", u"Data Base" },
    { u"DADOS", u"BANCO", u"edBD", Enciphered, u"", u"Nome Banco", u"Data Base" },
    { u"DADOS", u"PORTA", u"EditPortaDB", Enciphered, u"", u"Porta", u"Data Base" },
    { u"DADOS", u"USUARIO", u"EditUserDB", Enciphered, u"", u"Usuário", u"Data Base" },
    { u"DADOS", u"SENHA", u"EditSenhaDB", Enciphered, u"", u"Senha", u"Data Base" },
} };

const std::array<File, 2> Files{ {
    { u"ConfigGeral.ini", ConfigGeralRows },
    { u"Config.ini", ConfigRows },
} };

const std::array<Preview, 2> Previews{ {
    { u"EditCorEst", u"PanelEst", true },
    { u"EditCorTextos", u"LabelTxt", false },
} };

namespace {

template <typename T> T *control(QWidget *form, QStringView name)
{
    auto *widget = form->findChild<T *>(name.toString());
    if (!widget)
        throw VelmoError(QStringLiteral("A janela não tem o controle \"%1\".").arg(name));
    return widget;
}

const Row &rowOf(QStringView controlName)
{
    for (const File &file : Files) {
        for (const Row &row : file.rows) {
            if (row.control == controlName)
                return row;
        }
    }
    throw VelmoError(QStringLiteral("Nenhuma chave guarda o controle \"%1\".").arg(controlName));
}

QString fieldName(const Row &row)
{
    return QStringLiteral("campo \"%1\" da página \"%2\"").arg(row.caption, row.page);
}

// An editable list shows free text; the value stored is the item that text
// names without regard to case ("normal" names "NORMAL"), so the file holds
// what the window shows. Text that names no item stores -1.
int selectedIndex(const QComboBox *list)
{
    if (!list->isEditable())
        return list->currentIndex();
    const QString text = list->currentText();
    const int current = list->currentIndex();
    if (current >= 0 && list->itemText(current).compare(text, Qt::CaseInsensitive) == 0)
        return current;
    return list->findText(text, Qt::MatchFixedString);
}

QString storedValue(QWidget *form, const Row &row)
{
    switch (row.form) {
    case Enciphered:
        // A plain Crypt("C") may pick a start byte that garbles some texts;
        // storing only what deciphers back keeps the terminal's settings intact.
        return ValueCipher::encipherForStorage(control<QLineEdit>(form, row.control)->text());
    case Index:
        return QString::number(selectedIndex(control<QComboBox>(form, row.control)));
    case Plain:
        return control<QLineEdit>(form, row.control)->text();
    case SimNao:
        return control<QCheckBox>(form, row.control)->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    }
    Q_UNREACHABLE();
}

// Throws VelmoError when the stored text cannot be converted; the control is
// then left as it was.
void applyValue(QWidget *form, const Row &row, const QString &value)
{
    switch (row.form) {
    case Enciphered: {
        auto *edit = control<QLineEdit>(form, row.control);
        edit->setText(TUtil::Crypt(QStringLiteral("D"), value));
        return;
    }
    case Index: {
        auto *list = control<QComboBox>(form, row.control);
        int index = 0;
        if (!TryStrToInt(value, index))
            index = 0;
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
        return;
    }
    case Plain:
        control<QLineEdit>(form, row.control)->setText(value);
        return;
    case SimNao:
        control<QCheckBox>(form, row.control)->setChecked(value == u"S");
        return;
    }
}

void loadFile(QWidget *form, const QString &folder, const File &file, QStringList &failures)
{
    const TIniFile ini(filePath(folder, file.fileName));
    for (const Row &row : file.rows) {
        const QString value = ini.ReadString(row.section.toString(), row.key.toString(), row.readDefault.toString());
        try {
            applyValue(form, row, value);
        } catch (const VelmoError &error) {
            failures << QStringLiteral("O %1 (%2, [%3] %4) manteve o valor inicial: %5")
                            .arg(fieldName(row), file.fileName, row.section, row.key, error.text());
        }
    }
}

} // namespace

QString filePath(const QString &folder, QStringView fileName)
{
    QString path = QDir::fromNativeSeparators(folder);
    if (!path.endsWith(u'/'))
        path += u'/';
    return path + fileName.toString();
}

QColor colourFromValue(int value)
{
    const auto bits = static_cast<quint32>(value);
    return QColor(
        static_cast<int>(bits & 0xFFu), static_cast<int>((bits >> 8) & 0xFFu), static_cast<int>((bits >> 16) & 0xFFu));
}

const Preview &previewOf(QStringView field)
{
    for (const Preview &preview : Previews) {
        if (preview.field == field)
            return preview;
    }
    throw VelmoError(QStringLiteral("O campo \"%1\" não tem prévia de cor.").arg(field));
}

void updatePreview(QWidget *form, const Preview &preview)
{
    const QColor colour = colourFromValue(StrToInt(control<QLineEdit>(form, preview.field)->text()));
    auto *target = control<QWidget>(form, preview.target);
    QPalette palette = target->palette();
    if (preview.background) {
        palette.setColor(QPalette::Window, colour);
        target->setAutoFillBackground(true);
    } else {
        palette.setColor(QPalette::WindowText, colour);
    }
    target->setPalette(palette);
}

void save(QWidget *form, const QString &folder)
{
    std::vector<std::unique_ptr<TIniFile>> staged;
    for (const File &file : Files) {
        auto ini = std::make_unique<TIniFile>(filePath(folder, file.fileName));
        for (const Row &row : file.rows) {
            try {
                ini->StageString(row.section.toString(), row.key.toString(), storedValue(form, row));
            } catch (const VelmoError &error) {
                throw VelmoError(QStringLiteral("o %1 não pode ser gravado: %2").arg(fieldName(row), error.text()));
            }
        }
        staged.push_back(std::move(ini));
    }
    for (const auto &ini : staged)
        ini->UpdateFile();
}

void load(QWidget *form, const QString &folder)
{
    QStringList failures;
    loadFile(form, folder, Files[0], failures);
    for (const Preview &preview : Previews) {
        try {
            updatePreview(form, preview);
        } catch (const VelmoError &error) {
            failures << QStringLiteral("A prévia da cor do %1 não mudou: %2")
                            .arg(fieldName(rowOf(preview.field)), error.text());
        }
    }
    // On a fresh install Config.ini does not exist yet, and page "Data Base"
    // keeps the values of its design (port "1433", user "sa", the default
    // password), so the first save stores those instead of empty values.
    if (QFileInfo::exists(filePath(folder, Files[1].fileName)))
        loadFile(form, folder, Files[1], failures);
    if (!failures.isEmpty())
        throw VelmoError(failures.join(u'\n'));
}

} // namespace ConfigTables
