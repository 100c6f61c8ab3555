#include "VelmoConfig.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
#ifdef Q_OS_WIN
    // Messages are UTF-8 text with accents.
    SetConsoleOutputCP(CP_UTF8);
    // Standard input as its bytes: a UTF-16 JSON, or a password whose one
    // line end (CRLF) velmo-config takes off itself.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    QFile input;
    input.open(stdin, QIODevice::ReadOnly);

    VelmoConfig::Context context;
    context.arguments = QCoreApplication::arguments().mid(1);
    context.input = &input;
    if (qEnvironmentVariableIsSet(VelmoConfig::DailyPasswordVariable))
        context.dailyPasswordVariable = qEnvironmentVariable(VelmoConfig::DailyPasswordVariable);
    context.ownFolder = QCoreApplication::applicationDirPath();

    const VelmoConfig::Result result = VelmoConfig::run(context);
    std::fwrite(result.out.constData(), 1, size_t(result.out.size()), stdout);
    std::fwrite(result.err.constData(), 1, size_t(result.err.size()), stderr);
    std::fflush(stdout);
    std::fflush(stderr);
    return result.exitCode;
}
