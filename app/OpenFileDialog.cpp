/*
 * Shows a file dialog modally and returns its first selected path, unless a runner has been set,
 * which then answers in the dialog's place.
 */
#include "OpenFileDialog.h"

#include <QFileDialog>

namespace OpenFileDialog {

namespace {
Runner &runner()
{
    static Runner instance;
    return instance;
}
} // namespace

QString run(QFileDialog &dialog)
{
    if (runner())
        return runner()(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // An accepted dialog with no selection gives an empty text, the same as a cancel.
    return dialog.selectedFiles().value(0);
}

void setRunner(Runner replacement)
{
    runner() = std::move(replacement);
}

} // namespace OpenFileDialog
