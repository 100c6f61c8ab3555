#pragma once

class QWidget;

// Centres a window on the available area (the work area, without task bars)
// of the screen the user is working on: that of the window's parent, else of
// the active window, else the primary screen. Every window of the editor is
// placed this way.
void centreOnScreen(QWidget *window);
