// Saves the given INI file over and over, alternating the value of one key,
// and reports each finished save on stdout. tst_inifile kills it at random
// moments and checks that the file is always one complete version.
#include "IniFile.h"

#include <QString>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: inifile_crash_child <file>\n", stderr);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    for (unsigned long saves = 1;; ++saves) {
        TIniFile ini(file);
        ini.StageString(u"DADOS"_s, u"SERVIDOR"_s, saves % 2 ? u"B"_s : u"A"_s);
        ini.UpdateFile();
        std::printf("%lu\n", saves);
        std::fflush(stdout);
    }
}
