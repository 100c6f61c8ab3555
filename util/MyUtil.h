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

// The shared utility class of the Velmo programs. It has no instance data;
// every operation is class-level and keeps nothing between calls.
class TUtil
{
public:
    TUtil() = delete;

    // --- Value cipher (ValueCipher.cpp) -------------------------------------
    // "C" enciphers Src with a random start byte, "D" deciphers it; any other
    // action, and an empty Src, give an empty text. Deciphering throws
    // VelmoError when it meets text that is not hexadecimal.
    static QString Crypt(const QString &Action, const QString &Src);

    // --- Messages (ShowMessage.cpp, uFormMensagem) ---------------------------
    // Opens the message window modally; returns the 0-based index of the
    // pressed button, or 99 when the window closed without a button.
    static int ShowMessage(const QString &Mensagem, const QString &Titulo, QStringList Botoes,
                           TipoMensagem TipoMess);
    // Click handler of every button of the message window.
    static void DoButtonClick(QWidget *Sender);
    // The application-level box for errors no code handled: stop sign, the
    // error's text and one "OK" button.
    static void ShowErrorBox(const QString &text);

    // --- Rounded corners (RoundedCorners.cpp) -------------------------------
    static void ArredondaComponentes(QWidget *Control);

    // --- Text and picture utilities (TextUtils.cpp, PictureUtils.cpp, Network.cpp)
};
