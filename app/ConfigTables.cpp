/*
 * Binds each setting of the two configuration files to the control that shows it, and moves values
 * in both directions. save collects every control's shown text and hands it to ConfigWriter. read
 * loads both files through ConfigSchema::load, and show puts the loaded values into controls found
 * by objectName. Row tables, Files and the schema's arrays share index order, so loaded value i of
 * a file belongs to row i. The colour previews repaint once ConfigGeral.ini's values are in place.
 * Failures become VelmoError messages that name the field by its caption and page.
 */
#include "ConfigTables.h"

#include "ConfigWriter.h"
#include "PageControl.h"
#include "StrToInt.h"
#include "VelmoError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace ConfigTables {

namespace S = ConfigSchema;

// Row i of a file's table binds setting i of the same file.
const std::array<Row, 22> ConfigGeralRows{ {
    { &S::ConfigGeral[0], u"edServer" },
    { &S::ConfigGeral[1], u"edPortaBD" },
    { &S::ConfigGeral[2], u"edUserNameBD" },
    { &S::ConfigGeral[3], u"edPasswordBD" },
    { &S::ConfigGeral[4], u"cbxImpAcbr" },
    { &S::ConfigGeral[5], u"cbxTipoImp" },
    { &S::ConfigGeral[6], u"EditPortaAcbr" },
    { &S::ConfigGeral[7], u"EditMargemImp" },
    { &S::ConfigGeral[8], u"EditEspacoLinha" },
    { &S::ConfigGeral[9], u"EditEspacoCupom" },
    { &S::ConfigGeral[10], u"chkCortarPapel" },
    { &S::ConfigGeral[11], u"chkImpLogo" },
    { &S::ConfigGeral[12], u"chkImpGenerica" },
    { &S::ConfigGeral[13], u"chkEncAbast" },
    { &S::ConfigGeral[14], u"chkNaoFiscal" },
    { &S::ConfigGeral[15], u"chkAutoPosto" },
    { &S::ConfigGeral[16], u"chkAtacado" },
    { &S::ConfigGeral[17], u"chkEncTotBruto" },
    { &S::ConfigGeral[18], u"EditCorEst" },
    { &S::ConfigGeral[19], u"EditCorTextos" },
    { &S::ConfigGeral[20], u"EditLogo" },
    { &S::ConfigGeral[21], u"EditLogoEst" },
} };

// Same rule as the table above: row i binds Config setting i.
const std::array<Row, 5> ConfigRows{ {
    { &S::Config[0], u"editServerDB" },
    { &S::Config[1], u"edBD" },
    { &S::Config[2], u"EditPortaDB" },
    { &S::Config[3], u"EditUserDB" },
    { &S::Config[4], u"EditSenhaDB" },
} };
// The lengths must match because showFile pairs each loaded value with the row at the same
// position.
static_assert(std::tuple_size_v<decltype(ConfigGeralRows)> == std::tuple_size_v<decltype(S::ConfigGeral)>);
static_assert(std::tuple_size_v<decltype(ConfigRows)> == std::tuple_size_v<decltype(S::Config)>);

// File f pairs with ConfigSchema::Files[f]; save relies on that index.
const std::array<File, 2> Files{ {
    { S::Files[0].fileName, ConfigGeralRows },
    { S::Files[1].fileName, ConfigRows },
} };

// EditCorEst paints PanelEst's background, and EditCorTextos paints LabelTxt's text colour.
const std::array<Preview, 2> Previews{ {
    { u"EditCorEst", u"PanelEst", true },
    { u"EditCorTextos", u"LabelTxt", false },
} };

namespace {

// Searches all descendants of form by objectName. A missing name, or a control of another type,
// throws instead of returning null, so callers use the result unchecked.
template <typename T> T *control(QWidget *form, QStringView name)
{
    auto *widget = form->findChild<T *>(name.toString());
    if (!widget)
        throw VelmoError(u"A janela não tem o controle \"%1\"."_s.arg(name));
    return widget;
}

// Matches by address, not by key, so the argument must be the very schema element that a row
// points to.
const Row &rowOf(const S::Setting &setting)
{
    for (const File &file : Files) {
        for (const Row &row : file.rows) {
            if (row.setting == &setting)
                return row;
        }
    }
    throw VelmoError(u"Nenhum controle mostra a chave \"%1\"."_s.arg(setting.key));
}

// The first row whose control name matches wins; used to name a preview's field in messages.
const Row &rowOf(QStringView controlName)
{
    for (const File &file : Files) {
        for (const Row &row : file.rows) {
            if (row.control == controlName)
                return row;
        }
    }
    throw VelmoError(u"Nenhuma chave guarda o controle \"%1\"."_s.arg(controlName));
}

QString fieldName(QWidget *form, const Row &row)
{
    const FieldLabel label = fieldLabel(form, row);
    // For example, caption "Server" on page "Geral" gives: campo "Server" da página "Geral".
    return u"campo \"%1\" da página \"%2\""_s.arg(label.caption, label.page);
}

// The value as the window shows it: a list's text (for an editable list the
// free text, which stores as the item it names), "S"/"N" for a check box.
QString shownValue(QWidget *form, const Row &row)
{
    // The setting's kind picks the stored form, and each form expects its own control type; a
    // mismatch throws through control().
    switch (S::storedForm(row.setting->kind)) {
    case S::StoredForm::Index: {
        const auto *list = control<QComboBox>(form, row.control);
        if (list->isEditable())
            return list->currentText();
        // No selection (index -1) reads as empty text.
        return list->currentIndex() < 0 ? QString() : list->itemText(list->currentIndex());
    }
    case S::StoredForm::SimNao:
        return control<QCheckBox>(form, row.control)->isChecked() ? u"S"_s : u"N"_s;
    case S::StoredForm::Enciphered:
    case S::StoredForm::Plain:
        return control<QLineEdit>(form, row.control)->text();
    }
    Q_UNREACHABLE();
}

void showValue(QWidget *form, const Row &row, const QString &shown)
{
    switch (S::storedForm(row.setting->kind)) {
    case S::StoredForm::Index: {
        auto *list = control<QComboBox>(form, row.control);
        // Empty text clears the selection, and text that matches no item also gets -1 from
        // findText. Matching is exact and case-sensitive, like the text shownValue returns.
        list->setCurrentIndex(shown.isEmpty() ? -1 : list->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive));
        return;
    }
    case S::StoredForm::SimNao:
        // Anything other than exactly "S" unchecks the box, including empty text.
        control<QCheckBox>(form, row.control)->setChecked(shown == u"S");
        return;
    case S::StoredForm::Enciphered:
    case S::StoredForm::Plain:
        control<QLineEdit>(form, row.control)->setText(shown);
        return;
    }
}

// A value that cannot be shown leaves its control as it was.
void showFile(QWidget *form, const File &file, const std::vector<S::Loaded> &values, QStringList &failures)
{
    for (size_t i = 0; i < values.size(); ++i) {
        const Row &row = file.rows[i];
        const S::Loaded &value = values[i];
        // An empty error marks a value that converted; only such values reach their controls.
        if (value.error.isEmpty()) {
            showValue(form, row, value.shown);
            continue;
        }
        // Each failure names the field, the file, the [section] key and the reason, so that show
        // can list them all in one error.
        failures << u"O %1 (%2, [%3] %4) manteve o valor inicial: %5"_s.arg(
            fieldName(form, row), file.fileName, row.setting->section, row.setting->key, value.error);
    }
}

} // namespace

FieldLabel fieldLabel(QWidget *form, const Row &row)
{
    // The caption comes from the control's accessibleName, so a control without one yields an
    // empty caption.
    const QWidget *widget = control<QWidget>(form, row.control);
    return { widget->accessibleName(), TPageControl::pageCaptionOf(widget) };
}

QColor colourFromValue(int value)
{
    // Bytes from the lowest up are red, green and blue, and the top byte is dropped. For example
    // 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF. The unsigned cast keeps the shifts
    // defined for negative values.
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
    throw VelmoError(u"O campo \"%1\" não tem prévia de cor."_s.arg(field));
}

void updatePreview(QWidget *form, const Preview &preview)
{
    // A field text that does not convert throws here, before the palette is touched, so the
    // preview keeps its old colour.
    const QColor colour = colourFromValue(StrToInt(control<QLineEdit>(form, preview.field)->text()));
    auto *target = control<QWidget>(form, preview.target);
    QPalette palette = target->palette();
    if (preview.background) {
        palette.setColor(QPalette::Window, colour);
        // Without auto-fill the widget would not paint its Window colour as background.
        target->setAutoFillBackground(true);
    } else {
        palette.setColor(QPalette::WindowText, colour);
    }
    target->setPalette(palette);
}

void save(QWidget *form, const QString &folder)
{
    // Every value of both files is gathered first and passed to ConfigWriter in a single call.
    std::vector<ConfigWriter::FileValues> files;
    for (size_t f = 0; f < Files.size(); ++f) {
        ConfigWriter::FileValues &values = files.emplace_back();
        // files[f] carries schema file f, matching Files[f] by index.
        values.file = &S::Files[f];
        for (const Row &row : Files[f].rows)
            values.values.push_back({ row.setting, shownValue(form, row) });
    }
    try {
        ConfigWriter::write(folder, files);
    } catch (const ConfigWriter::Refused &refused) {
        throw VelmoError(
            u"o %1 não pode ser gravado: %2"_s.arg(fieldName(form, rowOf(refused.setting())), refused.text()));
    }
}

FileValues read(const QString &folder)
{
    // Indexes 0 and 1 follow ConfigSchema::Files, the same order as Files.
    return { { S::load(folder, S::Files[0]), S::load(folder, S::Files[1]) } };
}

bool showsCleanly(const FileValues &values)
{
    for (const std::vector<S::Loaded> &file : values.files) {
        for (const S::Loaded &value : file) {
            // A value with a conversion error is one that show() would report as a failure.
            if (!value.error.isEmpty())
                return false;
        }
    }
    // A preview takes the colour its field shows.
    for (size_t f = 0; f < Files.size(); ++f) {
        for (size_t i = 0; i < Files[f].rows.size(); ++i) {
            const QStringView field = Files[f].rows[i].control;
            // Only fields that feed a preview must hold an integer, because updatePreview converts
            // their text.
            const bool previewed
                = std::any_of(Previews.begin(), Previews.end(), [field](const Preview &p) { return p.field == field; });
            // The parsed number is discarded; only whether it parses matters.
            int colour = 0;
            if (previewed && !TryStrToInt(values.files[f][i].shown, colour))
                return false;
        }
    }
    return true;
}

void show(QWidget *form, const FileValues &values)
{
    QStringList failures;
    // ConfigGeral.ini goes first, so the previews read colour fields that have just been filled.
    showFile(form, Files[0], values.files[0], failures);
    for (const Preview &preview : Previews) {
        try {
            // A preview that fails is recorded, and the remaining previews and Config.ini's values
            // are still shown.
            updatePreview(form, preview);
        } catch (const VelmoError &error) {
            failures << u"A prévia da cor do %1 não mudou: %2"_s.arg(
                fieldName(form, rowOf(preview.field)), error.text());
        }
    }
    // On a fresh install (no Config.ini) page "Data Base" keeps its design
    // values: ConfigSchema::Setting::freshInstall.
    showFile(form, Files[1], values.files[1], failures);
    // A single exception at the end lists every failure, one per line.
    if (!failures.isEmpty())
        throw VelmoError(failures.join(u'\n'));
}

void load(QWidget *form, const QString &folder)
{
    // Both files are read completely before any control changes.
    show(form, read(folder));
}

} // namespace ConfigTables
