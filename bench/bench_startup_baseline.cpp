// The baseline of the start-up benchmark: what any Qt program pays to show a
// frameless window of the main window's size, with nothing in it.

#include <QApplication>
#include <QScreen>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(750, 531);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window.move(area.left() + (area.width() - 750) / 2, area.top() + (area.height() - 531) / 2);
    }
    window.show();
    return app.exec();
}
