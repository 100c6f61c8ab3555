/*
 * Moves a window to the centre of the work area of its parent's screen, else the active window's
 * screen, else the primary screen.
 */
#include "WindowCentring.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

void centreOnScreen(QWidget *window)
{
    const QWidget *anchor = window->parentWidget() ? window->parentWidget() : QApplication::activeWindow();
    const QScreen *screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen();
    // With no screen found, the window stays where it is.
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Halves the spare room on each axis: an 800-wide window in a 1920-wide area starts 560 in; a
    // larger window gets a negative offset.
    window->move(area.x() + (area.width() - window->width()) / 2, area.y() + (area.height() - window->height()) / 2);
}
