// The second baseline of the start-up benchmark: the floor for a program that
// draws text. A frameless window of the main window's size with one label in
// the design's face (Tahoma 11 px, registered the way the editor registers
// it where the system's catalogue lacks it).

#include "FontFiles.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QScreen>
#include <QWidget>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    for (const QString &file : extraFontFiles()) {
        if (QFile::exists(file))
            QFontDatabase::addApplicationFont(file);
    }
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(750, 531);
    QFont font(u"Tahoma"_s);
    font.setPixelSize(11);
    window.setFont(font);
    QLabel label(u"Configurador do Sistema Velmo"_s, &window);
    label.move(41, 6);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window.move(area.left() + (area.width() - 750) / 2, area.top() + (area.height() - 531) / 2);
    }
    window.show();
    return app.exec();
}
