#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <span>
#include <vector>

// The two configuration files of the terminal as data, without any window:
// one row per setting (file, section, key, what kind of value it holds, the
// value a missing key reads as, and the short name velmo-config calls it by),
// and the conversions between the form the editor shows a value in and the
// form the file stores. The main window (ConfigTables) and velmo-config both
// move values through these conversions, so they write the same files.
// QtCore only.
namespace ConfigSchema {

// What a setting's value is: how the editor shows it and the file stores it.
enum class ValueKind {
    Text, // plain text, stored as typed
    Enciphered, // shown as clear text, stored through the value cipher
    Secret, // a password: enciphered like Enciphered, and never shown
    SimNao, // a check box: "S" checked, "N" not; only "S" reads as checked
    PrinterModel, // an item of PrinterModels, stored as its 0-based index
    NfceItem, // an item of NfceItems, stored as its 0-based index
    Colour, // colour text ("$00BBGGRR" or decimal), stored as typed
};

// How a value kind is stored in the file.
enum class StoredForm {
    Enciphered, // TUtil::Crypt text (ValueCipher); an empty text is stored empty
    Index, // 0-based item of a list, "-1" when none is selected
    Plain, // the text as entered
    SimNao, // "S" or "N"
};
StoredForm storedForm(ValueKind kind);

struct Setting
{
    QStringView fileName;
    QStringView section;
    QStringView key;
    ValueKind kind;
    QStringView readDefault; // stored text a missing key reads as
    QStringView alias; // velmo-config's short name
    // What the editor shows for it where its file does not exist yet: empty
    // texts, item 0 of each list, boxes unchecked, and on page "Data Base"
    // the values the page is designed with (port "1433", user "sa", the
    // default password), so that the first save stores them.
    QStringView freshInstall;
    // Where velmo-config adds the key to a file that lacks it, it writes this
    // rather than what the editor shows; null for every setting but the two
    // colours, which the editor cannot load empty: they get the colour their
    // preview shows by design.
    QStringView addedAs;
};

struct File
{
    QStringView fileName;
    std::span<const Setting> settings;
};

// The value names of the POS-printer model enumeration, in enumeration order.
// The file stores a model's position, so the order is part of the file format.
extern const std::array<QStringView, 14> PrinterModels;
// The print layouts of the consumer receipt ("Impressão NFCE").
extern const std::array<QStringView, 3> NfceItems;
// The items of an index value kind; empty for every other kind.
std::span<const QStringView> itemsOf(ValueKind kind);

// In the order the keys are written and read; ConfigGeral.ini first.
extern const std::array<Setting, 22> ConfigGeral;
extern const std::array<Setting, 5> Config;
extern const std::array<File, 2> Files;

// The file's full path: the folder with a trailing separator, then the name.
QString filePath(const QString &folder, QStringView fileName);

// Stored text to shown text: enciphered values deciphered, an index as its
// item's text ("" when it is outside the list; text that is not a number
// reads as 0), S/N as "S" or "N". Throws VelmoError when an enciphered value
// does not decipher.
QString shownValue(const Setting &setting, const QString &stored);

// Refuses (VelmoError) a value with a line break of any kind (CR, LF, VT,
// FF, NEL, LS, PS): each setting is one line, also where it is enciphered.
void checkOneLine(QStringView shown);

// Shown text to stored text: enciphered so that it deciphers back (a new
// random start byte each call), an item's text, in any case, as its index
// ("-1" for text of no item), "S" only for "S". Throws VelmoError when the
// value has a line break or the cipher cannot carry the text. What the file
// itself can hold, TIniFile checks when staged.
QString storedValue(const Setting &setting, const QString &shown);

// One setting as a file holds it.
struct Loaded
{
    const Setting *setting = nullptr;
    bool present = false; // the key is in the file
    QString stored; // as read; the read default when the key is missing
    QString shown; // what the editor shows; empty when `error` is set
    // The stored text cannot be shown: an enciphered value that does not
    // decipher, with the cipher's own text (the one the window shows).
    QString error;
    // The stored text is not the form the editor writes, though the editor
    // shows something for it: an index that is not a number or names no item,
    // S/N other than "S" or "N", a colour that is not an integer.
    QString problem;
};

// Reads every setting of a file, in table order. A missing file shows each
// setting's freshInstall value. A value that cannot be shown is reported in
// its row and does not stop the others.
std::vector<Loaded> load(const QString &folder, const File &file);

} // namespace ConfigSchema
