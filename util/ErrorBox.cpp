/*
 * Shows the text in a modal critical box titled with the application name over the active window,
 * until OK is pressed.
 */
#include "MyUtil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

void TUtil::ShowErrorBox(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}
