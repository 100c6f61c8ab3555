#pragma once

#include <QString>

#include <functional>

class QFileDialog;

// Where the logo buttons show their file-open dialog. Tests put an answer
// here instead of a user: they see the dialog as it was set up and return the
// chosen path, or an empty text for a cancelled dialog.
namespace OpenFileDialog {

using Runner = std::function<QString(QFileDialog &dialog)>;

// Shows the dialog modally; the chosen file's full path, or an empty text
// when the user cancelled.
QString run(QFileDialog &dialog);

// An empty runner brings back the real dialog.
void setRunner(Runner runner);

} // namespace OpenFileDialog
