#include "Fonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace {

// Debian's fonts-wine ships look-alikes of Tahoma and MS Sans Serif in a
// folder fontconfig does not scan; registering Tahoma keeps the designs'
// metrics close to the original face. Two of its files are left out: its MS
// Sans Serif holds bitmaps of one size only (13 px), which can follow neither
// the designs' 11 and 19 px nor a scaled screen, so the substitute below
// serves; and its Tahoma Bold is drawn as thin as the regular face, while Qt's
// emboldened regular face reads as bold.
const char *const WineFontFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
};

struct Substitute
{
    const char *face;
    const char *replacements; // comma-separated, best first
};

const Substitute Substitutes[] = {
    { "Tahoma", "DejaVu Sans,Liberation Sans" },
    { "MS Sans Serif", "Tahoma,DejaVu Sans,Liberation Sans" },
    { "Segoe UI", "Liberation Sans,DejaVu Sans" },
    { "Trebuchet MS", "DejaVu Sans,Liberation Sans" },
    { "Museo Sans 500", "DejaVu Sans,Liberation Sans" },
    { "Museo sans 500", "DejaVu Sans,Liberation Sans" },
};

} // namespace

void installFontSubstitutes()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;

    for (const char *path : WineFontFiles) {
        const QString file = QString::fromLatin1(path);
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
