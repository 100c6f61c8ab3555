#include "VelmoApplication.h"
#include "uFormPrincipal.h"

int main(int argc, char *argv[])
{
    VelmoApplication app(argc, argv);

    TFormPrincipal window;
    window.show();
    return app.exec();
}
