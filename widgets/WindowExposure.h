#pragma once

#include <functional>

class QObject;
class QWidget;

// Runs `action` once, at the next turn of the event loop after `window` (a
// top-level widget, shown now or later) is first on screen: by then it has
// painted itself for that exposure. Work a window's first paint does not need
// waits this way. Nothing runs if `context` or the window goes first.
void whenOnScreen(QWidget *window, QObject *context, std::function<void()> action);
