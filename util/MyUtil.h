#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include "ShowMessage.h"
#include "TextRoutines.h"

#include <memory>

class QWidget;
class PictureFile;

// The shared utility class of the Velmo programs. It has no instance data;
// every operation is class-level and keeps nothing between calls. Each one
// forwards to its body in the library named at its group (TUtil.cpp).
class TUtil
{
public:
    TUtil() = delete;

    // --- Value cipher (core: ValueCipher.cpp) -------------------------------
    // "C" enciphers Src with a random start byte, "D" deciphers it; any other
    // action, and an empty Src, give an empty text. Deciphering throws
    // VelmoError when it meets text that is not hexadecimal.
    static QString Crypt(const QString &Action, const QString &Src);

    // --- Messages (message: ShowMessage, ErrorBox, uFormMensagem) ----------
    // Opens the message window modally; returns the 0-based index of the
    // pressed button, or 99 when the window closed without a button.
    static int ShowMessage(const QString &Mensagem, const QString &Titulo, QStringList Botoes, TipoMensagem TipoMess);
    // Click handler of every button of the message window.
    static void DoButtonClick(QWidget *Sender);
    // The application-level box for errors no code handled: stop sign, the
    // error's text and one "OK" button.
    static void ShowErrorBox(const QString &text);

    // --- Rounded corners (widgets: RoundedCorners) --------------------------
    static void ArredondaComponentes(QWidget *Control);

    // --- Text, pictures, reachability (core: TextRoutines; picture; network)
    // The tables of the text routines (TextRoutines.h), under their own names.
    static constexpr auto xCarEsp = TextRoutines::xCarEsp;
    static constexpr auto xCarTro = TextRoutines::xCarTro;
    static constexpr auto xCarExt = TextRoutines::xCarExt;
    static constexpr auto excecao = TextRoutines::excecao;

    // Pads value on the right (AjustaDireita) or the left (AjustaEsquerda)
    // with Caracter up to Space characters; never cuts a longer text.
    static QString AjustaDireita(const QString &value, qint32 Space, QChar Caracter);
    static QString AjustaEsquerda(const QString &value, qint32 Space, QChar Caracter);
    // Accented letters of xCarEsp become their xCarTro letters; with aLimExt
    // the characters of xCarExt are removed as well.
    static QString TrocaCaracterEspecial(const QString &aTexto, bool aLimExt);
    // Capital initials for a person's name ("maria DA silva" gives
    // "Maria da Silva"): lower-cases in Brazilian Portuguese, upper-cases the
    // first character and every character after a space, and keeps the
    // particles of excecao lower case where they stand as a word between
    // spaces.
    static QString PrimeiraUp(const QString &sNome);

    // The picture's bytes, in its own file format, as Base64 text with CR LF
    // after every 76 characters of whole three-byte groups. No picture, or an
    // empty one, gives the empty text.
    static QString Base64FromBitmap(const PictureFile *Bitmap);
    // A new picture from Base64 text; characters outside the Base64 alphabet
    // are skipped. Text with no Base64 character gives an empty picture.
    // Throws VelmoError("Unsupported stream format") when the bytes are in no
    // known picture format, and the reader's error when they are malformed.
    static std::unique_ptr<PictureFile> BitmapFromBase64(const QString &base64);

    // True when a TCP connection to the host and port of the URL Host (the
    // scheme's port when it names none) opens within a few seconds. Every
    // failure gives false. Blocks the calling thread while it tries.
    static bool VerificaInternet(const QString &Host);
};
