#pragma once

#include <QApplication>

// The application object. An error that no code of the editor handled reaches
// notify() and is shown in the application-level error box; the application
// then goes on.
class VelmoApplication final : public QApplication
{
    Q_OBJECT

public:
    VelmoApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
