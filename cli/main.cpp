#include "VelmoConfig.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
#ifdef Q_OS_WIN
    // Messages are UTF-8 text with accents.
    SetConsoleOutputCP(CP_UTF8);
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
