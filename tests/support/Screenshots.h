#pragma once

#include <QDir>
#include <QString>
#include <QtGlobal>

// The one screenshot switch of the window tests: with VELMO_SCREENSHOT_DIR set
// to a folder, the tests named `screenshot` (and the message window's pictures)
// write their PNG files there, e.g.
//   VELMO_SCREENSHOT_DIR=docs/screenshots ctest --preset default -L gui
// Without it they write nothing. Returns the path for `fileName`, or an empty
// text when the switch is off.
inline QString screenshotPath(const QString &fileName)
{
    const QString folder = qEnvironmentVariable("VELMO_SCREENSHOT_DIR");
    return folder.isEmpty() ? QString() : QDir(folder).filePath(fileName);
}
