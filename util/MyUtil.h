#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <memory>

class QWidget;
class TPicture;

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
    // Accented letters and their plain letters, position by position.
    static constexpr std::array<QChar, 38> xCarEsp{
        u'\u00E1', u'\u00E0', u'\u00E3', u'\u00E2', u'\u00E4', // á à ã â ä
        u'\u00C1', u'\u00C0', u'\u00C3', u'\u00C2', u'\u00C4', // Á À Ã Â Ä
        u'\u00E9', u'\u00E8', // é è
        u'\u00C9', u'\u00C8', // É È
        u'\u00ED', u'\u00EC', // í ì
        u'\u00CD', u'\u00CC', // Í Ì
        u'\u00F3', u'\u00F2', u'\u00F6', u'\u00F5', u'\u00F4', // ó ò ö õ ô
        u'\u00D3', u'\u00D2', u'\u00D6', u'\u00D5', u'\u00D4', // Ó Ò Ö Õ Ô
        u'\u00FA', u'\u00F9', u'\u00FC', // ú ù ü
        u'\u00DA', u'\u00D9', u'\u00DC', // Ú Ù Ü
        u'\u00E7', u'\u00C7', u'\u00F1', u'\u00D1', // ç Ç ñ Ñ
    };
    static constexpr std::array<QChar, 38> xCarTro{
        u'a', u'a', u'a', u'a', u'a',
        u'A', u'A', u'A', u'A', u'A',
        u'e', u'e',
        u'E', u'E',
        u'i', u'i',
        u'I', u'I',
        u'o', u'o', u'o', u'o', u'o',
        u'O', u'O', u'O', u'O', u'O',
        u'u', u'u', u'u',
        u'U', u'U', u'U',
        u'c', u'C', u'n', u'N',
    };
    // Symbols and foreign letters that TrocaCaracterEspecial strips on request.
    // The asterisk and the diaeresis stand in it twice; stripping is the same.
    static constexpr std::array<QChar, 48> xCarExt{
        u'!', u'"', u'#', u'$', u'%', u'&',
        u'(', u')', u'*', u'+', u',',
        u':', u';', u'<', u'=', u'>', u'?', u'@',
        u'[',
        u']', u'^', u'_', u'`',
        u'{', u'|', u'}', u'~',
        u'\u00A3', u'\u00A8', u'\u00AA', u'\u00AE', u'\u00B4', // £ ¨ ª ® ´
        u'\u00B5', u'\u00BA', u'\u00BC', u'\u00BD', u'\u00BF', // µ º ¼ ½ ¿
        u'\u00C6', u'\u00D8', u'\u00DD', u'\u00DF', // Æ Ø Ý ß
        u'\u00E6', u'\u00F8', u'\u00FD', u'\u00FE', // æ ø ý þ
        u'\u0192', // ƒ
        u'*', u'\u00A8',
    };
    // Particles of Portuguese names, which stay lower case inside a name.
    static constexpr std::array<QStringView, 6> excecao{
        u"da", u"de", u"do", u"das", u"dos", u"e",
    };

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
    static QString Base64FromBitmap(const TPicture *Bitmap);
    // A new picture from Base64 text; characters outside the Base64 alphabet
    // are skipped. Text with no Base64 character gives an empty picture.
    // Throws VelmoError("Unsupported stream format") when the bytes are in no
    // known picture format, and the reader's error when they are malformed.
    static std::unique_ptr<TPicture> BitmapFromBase64(const QString &base64);

    // True when a TCP connection to the host and port of the URL Host (the
    // scheme's port when it names none) opens within a few seconds. Every
    // failure gives false. Blocks the calling thread while it tries.
    static bool VerificaInternet(const QString &Host);
};
