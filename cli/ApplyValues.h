#pragma once

#include "ConfigSchema.h"

#include <QString>
#include <QStringList>

#include <vector>

// Bringing the two files to a desired state, the way the editor's save
// writes them, while writing nothing that is already so.
namespace ApplyValues {

struct Desired
{
    const ConfigSchema::Setting *setting;
    QString shown; // the value as the editor shows it
};

struct Outcome
{
    QStringList files; // the files written
    QStringList names; // the aliases of the settings that changed
};

// A file is written only when one of its desired settings differs from what
// the file holds (a missing key or a stored value that does not load counts
// as different). Such a file gets every key of its table exactly as the
// editor's save writes it for the same values (enciphered values anew); a
// stored value that does not load, and that is not being set, stays as it is
// rather than being replaced by a guess. Every value of both files is converted and checked
// before anything is written; then each file is replaced in one piece.
//
// Throws Refused (nothing written) when a value cannot be stored, and
// WriteFailed when a file cannot be written; `written` then names the files
// already replaced.
struct Refused
{
    QString text;
};
struct WriteFailed
{
    QString text;
    QStringList written;
};
Outcome apply(const QString &folder, const std::vector<Desired> &desired);

} // namespace ApplyValues
