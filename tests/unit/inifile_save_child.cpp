// Writes one key of the given INI file and exits: 0 when the save worked, 1
// with the error's text on stderr when it failed. tst_inifile starts it as an
// ordinary user, which the test itself (run as root) cannot be.
#include "IniFile.h"
#include "VelmoError.h"

#include <QString>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fputs("usage: inifile_save_child <file> <value>\n", stderr);
        return 2;
    }
    try {
        TIniFile ini(QString::fromLocal8Bit(argv[1]));
        ini.WriteString(u"DADOS"_s, u"PORTA"_s, QString::fromLocal8Bit(argv[2]));
    } catch (const VelmoError &error) {
        std::fputs(error.text().toUtf8().constData(), stderr);
        return 1;
    }
    return 0;
}
