/*
 * Works out what bringing the two files to a desired state writes. plan loads each schema file
 * once and records a Change for every desired value that differs, in table order; from the same
 * loads it then builds the FileValues that ConfigWriter writes. fileNames and names read a
 * finished plan for the output.
 */
#include "ApplyValues.h"

#include <QFileInfo>

namespace ApplyValues {

namespace S = ConfigSchema;

namespace {

// Matched by the setting's address, the first match winning; a setting with no desired value gives
// nullptr and is left alone.
const Desired *find(const std::vector<Desired> &desired, const S::Setting *setting)
{
    for (const Desired &d : desired) {
        if (d.setting == setting)
            return &d;
    }
    return nullptr;
}

// Shown texts are compared only for a key that is present and loads cleanly; any error or problem
// makes it differ.
bool differs(const S::Loaded &loaded, const QString &shown)
{
    return !loaded.present || !loaded.error.isEmpty() || !loaded.problem.isEmpty() || loaded.shown != shown;
}

} // namespace

QStringList Plan::fileNames() const
{
    QStringList names;
    for (const ConfigWriter::FileValues &file : files)
        names << file.file->fileName.toString();
    return names;
}

QStringList Plan::names(const QStringList &fileNames) const
{
    QStringList names;
    for (const Change &change : changes) {
        if (fileNames.isEmpty() || fileNames.contains(change.before.setting->fileName.toString()))
            names << change.before.setting->alias.toString();
    }
    return names;
}

Plan plan(const QString &folder, const std::vector<Desired> &desired)
{
    Plan result;
    std::vector<std::vector<S::Loaded>> loaded;
    std::vector<bool> changed;
    for (const S::File &file : S::Files) {
        std::vector<S::Loaded> values = S::load(folder, file);
        bool fileChanged = false;
        for (const S::Loaded &value : values) {
            const Desired *wanted = find(desired, value.setting);
            if (wanted && differs(value, wanted->shown)) {
                result.changes.push_back({ value, wanted->shown });
                fileChanged = true;
            }
        }
        loaded.push_back(std::move(values));
        changed.push_back(fileChanged);
    }
    // Nothing differs: no file is written, not even a missing one.
    if (result.changes.empty())
        return result;
    for (size_t f = 0; f < S::Files.size(); ++f) {
        const S::File &file = S::Files[f];
        // An unchanged file is skipped only if it exists; e.g. a change to Config.ini with no
        // ConfigGeral.ini in the folder creates both.
        if (!changed[f] && QFileInfo::exists(S::filePath(folder, file.fileName)))
            continue;
        ConfigWriter::FileValues &values = result.files.emplace_back();
        values.file = &file;
        for (const S::Loaded &value : loaded[f]) {
            const S::Setting &setting = *value.setting;
            const Desired *wanted = find(desired, &setting);
            // Each desired key that differs takes its new value, and each other absent key its
            // addedAs or else its loaded shown value; present keys stay unlisted and keep what is
            // stored.
            if (wanted && differs(value, wanted->shown))
                values.values.push_back({ &setting, wanted->shown });
            else if (!value.present)
                values.values.push_back(
                    { &setting, setting.addedAs.isNull() ? value.shown : setting.addedAs.toString() });
        }
    }
    return result;
}

} // namespace ApplyValues
