#include "Fonts.h"
#include "FontFiles.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QList>
#include <QStringList>

namespace {

struct Substitute
{
    const char *face;
    const char *replacements; // comma-separated, best first
};

const Substitute Substitutes[] = {
    { "Tahoma", "DejaVu Sans,Liberation Sans" },
    // Windows names its own outline version of MS Sans Serif differently.
    { "MS Sans Serif", "Microsoft Sans Serif,Tahoma,DejaVu Sans,Liberation Sans" },
    { "Segoe UI", "Liberation Sans,DejaVu Sans" },
    { "Trebuchet MS", "DejaVu Sans,Liberation Sans" },
    { "Museo Sans 500", "DejaVu Sans,Liberation Sans,Segoe UI" },
    { "Museo sans 500", "DejaVu Sans,Liberation Sans,Segoe UI" },
};

// What each design face resolves to, filled once by installFontSubstitutes().
struct Resolved
{
    QString face;
    QString family;
};
QList<Resolved> resolvedFaces;

} // namespace

QString designFace(const QString &face)
{
    for (const Resolved &r : std::as_const(resolvedFaces)) {
        if (r.face == face)
            return r.family;
    }
    return face;
}

void installFontSubstitutes()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;

    for (const QString &file : extraFontFiles()) {
        if (QFile::exists(file))
            QFontDatabase::addApplicationFont(file);
    }
    const QStringList families = QFontDatabase::families();
    // The catalogue's own spelling of a face, or nothing when it lacks it.
    auto present = [&families](const QString &face) {
        for (const QString &family : families) {
            if (family.compare(face, Qt::CaseInsensitive) == 0)
                return family;
        }
        return QString();
    };
    for (const Substitute &s : Substitutes) {
        const QString face = QString::fromLatin1(s.face);
        QString family = present(face);
        if (family.isEmpty()) {
            const QStringList replacements = QString::fromLatin1(s.replacements).split(QLatin1Char(','));
            // Any other QFont naming the face still finds a stand-in.
            QFont::insertSubstitutions(face, replacements);
            for (const QString &replacement : replacements) {
                family = present(replacement);
                if (!family.isEmpty())
                    break;
            }
        }
        if (!family.isEmpty())
            resolvedFaces.append({ face, family });
    }
}
