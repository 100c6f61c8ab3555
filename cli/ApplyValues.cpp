#include "ApplyValues.h"

#include "IniFile.h"
#include "VelmoError.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace ApplyValues {

namespace S = ConfigSchema;

namespace {

const Desired *find(const std::vector<Desired> &desired, const S::Setting *setting)
{
    for (const Desired &d : desired) {
        if (d.setting == setting)
            return &d;
    }
    return nullptr;
}

bool differs(const S::Loaded &loaded, const QString &shown)
{
    return !loaded.present || !loaded.error.isEmpty() || !loaded.problem.isEmpty() || loaded.shown != shown;
}

// What the key of a setting that does not change is staged as: what the
// editor's save writes for the value it loaded (enciphered anew, like the
// editor does), or the stored text as it stands when it does not load.
QString kept(const S::Loaded &loaded)
{
    if (!loaded.error.isEmpty() || !loaded.problem.isEmpty())
        return loaded.stored;
    return S::storedValue(*loaded.setting, loaded.shown);
}

} // namespace

Outcome apply(const QString &folder, const std::vector<Desired> &desired)
{
    Outcome outcome;
    std::vector<std::unique_ptr<TIniFile>> staged;
    for (const S::File &file : S::Files) {
        const std::vector<S::Loaded> values = S::load(folder, file);
        QStringList changed;
        for (const S::Loaded &loaded : values) {
            const Desired *wanted = find(desired, loaded.setting);
            if (wanted && differs(loaded, wanted->shown))
                changed << loaded.setting->alias.toString();
        }
        if (changed.isEmpty())
            continue;
        auto ini = std::make_unique<TIniFile>(S::filePath(folder, file.fileName));
        for (const S::Loaded &loaded : values) {
            const S::Setting &setting = *loaded.setting;
            const Desired *wanted = find(desired, &setting);
            try {
                const QString stored
                    = wanted && differs(loaded, wanted->shown) ? S::storedValue(setting, wanted->shown) : kept(loaded);
                ini->StageString(setting.section.toString(), setting.key.toString(), stored);
            } catch (const VelmoError &error) {
                throw Refused{ u"%1 não pode ser gravado: %2"_s.arg(setting.alias, error.text()) };
            }
        }
        staged.push_back(std::move(ini));
        outcome.files << file.fileName.toString();
        outcome.names << changed;
    }
    QStringList written;
    for (size_t i = 0; i < staged.size(); ++i) {
        try {
            staged[i]->UpdateFile();
        } catch (const VelmoError &error) {
            throw WriteFailed{ error.text(), written };
        }
        written << outcome.files[qsizetype(i)];
    }
    return outcome;
}

} // namespace ApplyValues
