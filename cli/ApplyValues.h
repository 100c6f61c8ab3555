#pragma once

#include "ConfigSchema.h"
#include "ConfigWriter.h"

#include <QString>
#include <QStringList>

#include <vector>

// Bringing the two files to a desired state through the editor's own writer,
// while writing nothing that is already so.
namespace ApplyValues {

struct Desired
{
    const ConfigSchema::Setting *setting;
    QString shown; // the value as the editor shows it
};

// A desired value that differs from what the file holds (a missing key or a
// stored value that does not load counts as different).
struct Change
{
    ConfigSchema::Loaded before;
    QString after; // as the editor shows it
};

// What bringing the files to the desired state writes. A file is written
// when one of its desired values differs; then every file that does not
// exist yet is created as well, as the editor's save creates both. A written
// file gets the changed keys, plus the keys of its table that it lacks, with
// what the editor shows for them (its fresh-install values where the file is
// new; the colours their preview's design colour, Setting::addedAs). Every
// other key, a stored value that does not load included, stays as it is.
struct Plan
{
    std::vector<Change> changes; // in table order
    std::vector<ConfigWriter::FileValues> files; // in writing order

    QStringList fileNames() const;
    // The changed settings' aliases, of the files named (all when empty).
    QStringList names(const QStringList &files = {}) const;
};

// Reads both files; throws VelmoError when one cannot be read.
Plan plan(const QString &folder, const std::vector<Desired> &desired);

} // namespace ApplyValues
