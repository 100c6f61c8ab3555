// TUtil's cipher and text routines are bodies in core (ValueCipher,
// TextRoutines), which needs no widgets; TUtil keeps the names callers use.
#include "MyUtil.h"

#include "ValueCipher.h"

QString TUtil::Crypt(const QString &Action, const QString &Src)
{
    return ValueCipher::crypt(Action, Src);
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
