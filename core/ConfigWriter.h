#pragma once

#include "ConfigSchema.h"
#include "IniFile.h"
#include "VelmoError.h"

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

// The one way the terminal's two files are written, by the editor's save and
// by velmo-config alike: the values of each file, as the editor shows them,
// are brought into their stored form and staged; every value of every file
// is checked before anything is written; then the files are committed in
// order (ConfigGeral.ini, then Config.ini), each through TIniFile, which
// keeps the file's code page, its line ends and every line it is not given.
// QtCore only.
namespace ConfigWriter {

struct Value
{
    const ConfigSchema::Setting *setting = nullptr;
    QString shown; // as the editor shows it
};

// The keys to write into one file; keys not listed stay as the file has them.
struct FileValues
{
    const ConfigSchema::File *file = nullptr;
    std::vector<Value> values;
};

struct Committed
{
    QString fileName;
    TIniFile::Written written = TIniFile::Written::Nothing;
};

// The files committed, in order; a file whose bytes did not change is listed
// with Written::Nothing.
struct Report
{
    std::vector<Committed> files;

    QStringList written() const; // replaced or written in place
    QStringList writtenInPlace() const;
};

// A value the files cannot hold: nothing was written. text() is the reason,
// without the value (it may be a password).
class Refused : public VelmoError
{
public:
    Refused(const ConfigSchema::Setting &setting, const QString &reason)
        : VelmoError(reason)
        , m_setting(&setting)
    {
    }
    const ConfigSchema::Setting &setting() const noexcept { return *m_setting; }

private:
    const ConfigSchema::Setting *m_setting;
};

// A file could not be written. text() is the error's own text ("Unable to
// write to" and the full path, what the editor's window shows); the files
// committed before it stay written.
class WriteFailed : public VelmoError
{
public:
    WriteFailed(const VelmoError &cause, Report done, const QString &fileName);

    const Report &done() const noexcept { return m_done; }
    const QString &fileName() const noexcept { return m_fileName; } // the file that failed
    const QString &path() const noexcept { return m_path; } // its full path, with the system's separators
    const QString &explanation() const noexcept { return m_explanation; } // the reason, in Portuguese

private:
    Report m_done;
    QString m_fileName;
    QString m_path;
    QString m_explanation;
};

// Converts and stages every value as write() does, and writes nothing:
// throws Refused where write() would.
void check(const QString &folder, std::span<const FileValues> files);

// Throws Refused before anything is written, or WriteFailed.
Report write(const QString &folder, std::span<const FileValues> files);

} // namespace ConfigWriter
