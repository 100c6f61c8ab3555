#pragma once

#include <QString>

// The body of TUtil::ShowErrorBox: the application-level box for errors no
// code handled, with a stop sign, the error's text and one "OK" button.
void showErrorBox(const QString &text);
