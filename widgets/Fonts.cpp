#include "Fonts.h"
#include "FontFiles.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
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

} // namespace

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
    for (const Substitute &s : Substitutes) {
        const QString face = QString::fromLatin1(s.face);
        if (families.contains(face, Qt::CaseInsensitive))
            continue;
        QFont::insertSubstitutions(face, QString::fromLatin1(s.replacements).split(QLatin1Char(',')));
    }
}
