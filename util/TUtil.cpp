// TUtil keeps the names callers use; the bodies live in the libraries that
// need no more than they use: the cipher and text routines in core (no
// widgets), the message window, pictures and the reachability check below
// util, the rounded corners in widgets.
#include "MyUtil.h"

#include "ErrorBox.h"
#include "PictureBase64.h"
#include "PictureFile.h"
#include "RoundedCorners.h"
#include "ValueCipher.h"

QString TUtil::Crypt(const QString &Action, const QString &Src)
{
    return ValueCipher::crypt(Action, Src);
}

int TUtil::ShowMessage(const QString &Mensagem, const QString &Titulo, QStringList Botoes, TipoMensagem TipoMess)
{
    return showMessage(Mensagem, Titulo, Botoes, TipoMess);
}

void TUtil::DoButtonClick(QWidget *Sender)
{
    messageButtonClicked(Sender);
}

void TUtil::ShowErrorBox(const QString &text)
{
    showErrorBox(text);
}

void TUtil::ArredondaComponentes(QWidget *Control)
{
    roundCorners(Control);
}

QString TUtil::AjustaDireita(const QString &value, qint32 Space, QChar Caracter)
{
    return TextRoutines::padRight(value, Space, Caracter);
}

QString TUtil::AjustaEsquerda(const QString &value, qint32 Space, QChar Caracter)
{
    return TextRoutines::padLeft(value, Space, Caracter);
}

QString TUtil::TrocaCaracterEspecial(const QString &aTexto, bool aLimExt)
{
    return TextRoutines::replaceSpecialCharacters(aTexto, aLimExt);
}

QString TUtil::PrimeiraUp(const QString &sNome)
{
    return TextRoutines::capitaliseName(sNome);
}

QString TUtil::Base64FromBitmap(const PictureFile *Bitmap)
{
    return base64FromPicture(Bitmap);
}

std::unique_ptr<PictureFile> TUtil::BitmapFromBase64(const QString &base64)
{
    return pictureFromBase64(base64);
}
