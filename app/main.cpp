/*
 * Starts the application and shows the main window, whose pages are built after its first paint,
 * then runs the event loop.
 */
#include "VelmoApplication.h"
#include "uFormPrincipal.h"

int main(int argc, char *argv[])
{
    VelmoApplication app(argc, argv);

    TFormPrincipal window(
        QCoreApplication::applicationDirPath(), &QDate::currentDate, nullptr, TFormPrincipal::Pages::AfterFirstPaint);
    window.show();
    return app.exec();
}
