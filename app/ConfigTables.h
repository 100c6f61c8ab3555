#pragma once

#include "ConfigSchema.h"

#include <QColor>
#include <QString>
#include <QStringView>

#include <array>
#include <span>
#include <vector>

class QWidget;

// The window half of the two configuration files: each setting of
// ConfigSchema bound to the control that shows it, in the order the keys are
// written and read. The main window's GravaConfig and CarregaConfig are this
// engine run over its own controls, which it finds by objectName; values move
// between a control and its key through ConfigSchema's conversions.
namespace ConfigTables {

// One setting of the files (section, key, kind of value, read default) bound
// to the control that shows it.
struct Row
{
    const ConfigSchema::Setting *setting;
    QStringView control; // objectName of the control holding the value
};

struct File
{
    QStringView fileName;
    std::span<const Row> rows;
};

extern const std::array<Row, 22> ConfigGeralRows;
extern const std::array<Row, 5> ConfigRows;
// In saving and loading order: ConfigGeral.ini first.
extern const std::array<File, 2> Files;

// The colour previews: the colour typed in `field` paints `target`.
struct Preview
{
    QStringView field;
    QStringView target;
    bool background; // true: background colour of target, false: its text colour
};
extern const std::array<Preview, 2> Previews;

// Moves every control's value into both files through ConfigWriter. Every
// value of both files is converted and checked before anything is written,
// so a value that cannot be stored writes nothing; the VelmoError then names
// the field and its page. Then ConfigGeral.ini is replaced in one piece, then
// Config.ini; if the first fails, the second is not touched (the
// ConfigWriter::WriteFailed says "Unable to write to" and the path).
void save(QWidget *form, const QString &folder);

// Both files' values as read, ConfigGeral.ini first, before any control
// shows them.
struct FileValues
{
    std::array<std::vector<ConfigSchema::Loaded>, 2> files;
};
FileValues read(const QString &folder);

// Whether show() would put every value in its control and both previews
// would take their colours: no value fails to convert.
bool showsCleanly(const FileValues &values);

// Puts the values read into the controls: ConfigGeral.ini's, then the
// previews, then Config.ini's (a missing one gives page "Data Base" its
// design values, ConfigSchema::Setting::freshInstall). A value that cannot be
// converted leaves its control as it was and the load goes on, so that a
// later save does not replace stored values with whatever the window held; at
// the end one VelmoError names every such field.
void show(QWidget *form, const FileValues &values);

// Reads both files into the controls: show(form, read(folder)).
void load(QWidget *form, const QString &folder);

// How messages name a row's field: its control's accessible name (the
// caption the window shows for it) and the caption of the page it sits on.
struct FieldLabel
{
    QString caption;
    QString page;
};
FieldLabel fieldLabel(QWidget *form, const Row &row);

// Converts the text of the preview's field (StrToInt: decimal or "$" hex)
// and paints the preview with it. Throws VelmoError when the text is not an
// integer; the preview then keeps its colour.
void updatePreview(QWidget *form, const Preview &preview);
const Preview &previewOf(QStringView field);

// A colour number of the terminal ($00BBGGRR: red in the lowest byte).
QColor colourFromValue(int value);

} // namespace ConfigTables
