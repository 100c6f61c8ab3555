#include "ErrorBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

using namespace Qt::StringLiterals;

void showErrorBox(const QString &text)
{
    QMessageBox box(
        QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(u"ErrorBox"_s);
    // An error's text is shown as it is, even when it happens to look like HTML.
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(u"OK"_s);
    box.exec();
}
