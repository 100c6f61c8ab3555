/*
 * Installs font substitutes at start-up and wraps every event delivery, so an exception that
 * escapes is shown in an error box instead of ending the program.
 */
#include "VelmoApplication.h"

#include "ExceptionText.h"
#include "Fonts.h"
#include "MyUtil.h"

VelmoApplication::VelmoApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    installFontSubstitutes();
}

bool VelmoApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Whatever was thrown, even what is no std::exception.
        TUtil::ShowErrorBox(errorText(std::current_exception()));
    }
    // Reached only after a caught exception: the event counts as unhandled.
    return false;
}
