#pragma once

#include <QString>

#include <memory>

// An INI file read and written the way the Windows private-profile functions
// do it, because the sales terminal reads the same files with them: names
// match without regard to case (first match wins), lines this class does not
// write stay byte for byte, new keys go at the end of their section and new
// sections at the end of the file. A new file is Windows-1252 text with CRLF;
// a file starting with a UTF-16LE byte-order mark stays UTF-16LE.
//
// The file is read once, at the first read or write, and every later call
// works on that snapshot. Each commit gives the file its whole new content
// through FileReplace (in one step where the folder allows it), and a commit
// that would change no byte writes nothing. Failures throw VelmoError
// (FileWriteError when the file cannot be written).
class TIniFile
{
public:
    explicit TIniFile(const QString &fileName);
    ~TIniFile();
    TIniFile(const TIniFile &) = delete;
    TIniFile &operator=(const TIniFile &) = delete;

    QString FileName() const;

    // At most 2047 characters, blanks around the value and one matching pair of
    // quotes removed; defaultValue when the file, section or key is missing.
    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;

    // Writes one key and commits the file at once.
    void WriteString(const QString &section, const QString &key, const QString &value);

    // Stages a write; checks it at once and throws VelmoError (nothing written)
    // if the file cannot hold it. Reads see staged values.
    void StageString(const QString &section, const QString &key, const QString &value);

    enum class Written {
        Nothing, // no byte would change
        Replaced, // the new content replaced the file in one step
        InPlace, // the folder allowed no replacement: written over the old bytes
    };

    // Commits every staged write through FileReplace; writes nothing when no
    // byte changes. If another program changed the file since it was read
    // (its size, time stamps or identity differ), the staged writes are
    // applied to its current content.
    // Throws FileWriteError ("Unable to write to <full path>") and leaves the
    // old file intact when the file cannot be written.
    Written UpdateFile();

private:
    class Private;
    std::unique_ptr<Private> d;
};
