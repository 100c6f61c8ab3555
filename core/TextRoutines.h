#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <array>

// Text routines of the shared utility class that need nothing but QtCore.
// TUtil (MyUtil.h) is their public face; these are their bodies and tables.
namespace TextRoutines {

// The tables keep one row per group of letters, so that xCarEsp and xCarTro
// can be read side by side; the formatter would put each item on a line.
// clang-format off

// Accented letters and their plain letters, position by position.
inline constexpr std::array<QChar, 38> xCarEsp{
    u'\u00E1', u'\u00E0', u'\u00E3', u'\u00E2', u'\u00E4', // á à ã â ä
    u'\u00C1', u'\u00C0', u'\u00C3', u'\u00C2', u'\u00C4', // Á À Ã Â Ä
    u'\u00E9', u'\u00E8',                               // é è
    u'\u00C9', u'\u00C8',                               // É È
    u'\u00ED', u'\u00EC',                               // í ì
    u'\u00CD', u'\u00CC',                               // Í Ì
    u'\u00F3', u'\u00F2', u'\u00F6', u'\u00F5', u'\u00F4', // ó ò ö õ ô
    u'\u00D3', u'\u00D2', u'\u00D6', u'\u00D5', u'\u00D4', // Ó Ò Ö Õ Ô
    u'\u00FA', u'\u00F9', u'\u00FC',                     // ú ù ü
    u'\u00DA', u'\u00D9', u'\u00DC',                     // Ú Ù Ü
    u'\u00E7', u'\u00C7', u'\u00F1', u'\u00D1',           // ç Ç ñ Ñ
};
inline constexpr std::array<QChar, 38> xCarTro{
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
inline constexpr std::array<QChar, 48> xCarExt{
    u'!', u'"', u'#', u'$', u'%', u'&', u'(', u')', u'*', u'+', u',',
    u':', u';', u'<', u'=', u'>', u'?', u'@', u'[', u']', u'^', u'_',
    u'`', u'{', u'|', u'}', u'~',
    u'\u00A3', u'\u00A8', u'\u00AA', u'\u00AE', u'\u00B4', // £ ¨ ª ® ´
    u'\u00B5', u'\u00BA', u'\u00BC', u'\u00BD', u'\u00BF', // µ º ¼ ½ ¿
    u'\u00C6', u'\u00D8', u'\u00DD', u'\u00DF',           // Æ Ø Ý ß
    u'\u00E6', u'\u00F8', u'\u00FD', u'\u00FE',           // æ ø ý þ
    u'\u0192',                                         // ƒ
    u'*', u'\u00A8',
};
// Particles of Portuguese names, which stay lower case inside a name.
inline constexpr std::array<QStringView, 6> excecao{ u"da", u"de", u"do", u"das", u"dos", u"e" };

// clang-format on

// Pads value on the right (padRight) or the left (padLeft) with fill up to
// width characters; never cuts a longer text.
QString padRight(const QString &value, qint32 width, QChar fill);
QString padLeft(const QString &value, qint32 width, QChar fill);
// Accented letters of xCarEsp become their xCarTro letters; with stripExtra
// the characters of xCarExt are removed as well.
QString replaceSpecialCharacters(const QString &text, bool stripExtra);
// Capital initials for a person's name; see TUtil::PrimeiraUp.
QString capitaliseName(const QString &name);

} // namespace TextRoutines
