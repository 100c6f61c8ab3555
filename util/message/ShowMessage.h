#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Kind of a message: selects the picture of the message window.
enum TipoMensagem : quint8 {
    MessageAviso = 0,
    MessageAtencao = 1,
    MessagePergunta = 2,
    MessageConfirma = 3,
    MessageError = 4,
};

// The body of TUtil::ShowMessage: opens the message window modally with one
// button per caption and returns the 0-based index of the pressed button, or
// 99 when the window closed without a button.
int showMessage(const QString &Mensagem, const QString &Titulo, const QStringList &Botoes, TipoMensagem TipoMess);
// The body of TUtil::DoButtonClick, the click handler of every button of the
// message window: the button's index becomes the window's result, and the
// window closes.
void messageButtonClicked(QWidget *Sender);
