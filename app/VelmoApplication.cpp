#include "VelmoApplication.h"

#include "Fonts.h"
#include "MyUtil.h"
#include "VelmoError.h"

VelmoApplication::VelmoApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    installFontSubstitutes();
}

bool VelmoApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const VelmoError &error) {
        TUtil::ShowErrorBox(error.text());
    } catch (const std::exception &error) {
        TUtil::ShowErrorBox(QString::fromUtf8(error.what()));
    }
    return false;
}
