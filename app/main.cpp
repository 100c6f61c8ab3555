#include "VelmoApplication.h"

#include <QLabel>

int main(int argc, char *argv[])
{
    VelmoApplication app(argc, argv);

    QLabel placeholder(QStringLiteral("Configurador do Sistema Velmo: a janela principal ainda está em construção."));
    placeholder.setWindowTitle(QStringLiteral("Configurador do Sistema Velmo"));
    placeholder.setMargin(40);
    placeholder.show();
    return app.exec();
}
