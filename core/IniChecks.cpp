/*
 * Validates a write before it is staged. Section, key and value are scanned for line breaks and
 * NULs. The trimmed key is then checked for "=" or a leading "[", and the value, trimmed at the
 * front, for length. In an 8-bit file, every character must have a Windows-1252 byte. Any failure
 * throws VelmoError through refuse, with a Portuguese message that names the part and, where it
 * helps, the character.
 */
#include "IniChecks.h"

#include "IniText.h"
#include "VelmoError.h"
#include "Windows1252.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Ini {

namespace {

// Names a character in a message; lone surrogates and controls by their code.
QString describe(QStringView text, qsizetype at)
{
    const char16_t c = text[at].unicode();
    // A valid surrogate pair is named as one character by its full code point; for example, the
    // pair D83D DE00 gives U+1F600.
    if (QChar::isHighSurrogate(c) && at + 1 < text.size() && QChar::isLowSurrogate(text[at + 1].unicode())) {
        const char32_t code = QChar::surrogateToUcs4(c, text[at + 1].unicode());
        return u"\"%1\" (U+%2)"_s.arg(
            text.sliced(at, 2).toString(), QString::number(code, 16).toUpper().rightJustified(4, u'0'));
    }
    const QString code = QString::number(c, 16).toUpper().rightJustified(4, u'0');
    // Lone surrogates and controls below 0x20 are shown by code alone, so nothing unprintable
    // lands in the message; a tab, for example, gives U+0009.
    if (QChar::isSurrogate(c) || c < 0x20)
        return u"U+%1"_s.arg(code);
    return u"\"%1\" (U+%2)"_s.arg(QString(QChar(c)), code);
}

} // namespace

void refuse(const QString &what, const QString &section, const QString &key, const QString &fileName)
{
    throw VelmoError(what.arg(section, key, QFileInfo(fileName).fileName()));
}

void checkWrite(
    const QString &section, const QString &key, const QString &value, bool eightBitFile, const QString &fileName)
{
    // Each subject uses %1 for the section and %2 for the key, so refuse fills every message the
    // same way.
    const struct
    {
        QStringView text;
        QString subject;
    } parts[] = {
        { section, u"O nome da seção \"%1\" (chave \"%2\")"_s },
        { key, u"O nome da chave \"%2\" da seção \"%1\""_s },
        { value, u"O valor da chave \"%2\" da seção \"%1\""_s },
    };
    for (const auto &part : parts) {
        for (const QChar c : part.text) {
            if (isLineBreak(c.unicode()))
                refuse(part.subject + u" contém uma quebra de linha, que o arquivo \"%3\" não pode guardar."_s, section,
                    key, fileName);
            if (c.unicode() == 0)
                refuse(part.subject + u" contém um caractere nulo, que o arquivo \"%3\" não pode guardar."_s, section,
                    key, fileName);
        }
    }
    const QStringView keyName = trimmed(key);
    if (keyName.contains(u'='))
        refuse(u"O nome da chave \"%2\" da seção \"%1\" contém \"=\", que o arquivo \"%3\" não pode guardar."_s,
            section, key, fileName);
    if (keyName.startsWith(u'['))
        refuse(u"O nome da chave \"%2\" da seção \"%1\" começa com \"[\"; o arquivo \"%3\" o leria como uma seção."_s,
            section, key, fileName);
    // The length counted is what would be stored: the value after its front is trimmed.
    const QStringView stored = trimmed(value, Trim::FrontOnly);
    if (stored.size() > MaxValueLength)
        refuse(u"O valor da chave \"%2\" da seção \"%1\" tem "_s + QString::number(stored.size())
                + u" caracteres; o arquivo \"%3\" guarda no máximo "_s + QString::number(MaxValueLength)
                + u" por valor."_s,
            section, key, fileName);
    if (eightBitFile) {
        const QStringView texts[] = { trimmed(section), keyName, stored };
        // Index i pairs each trimmed text with the subject at the same place in parts, so the
        // order of texts must match parts.
        for (int i = 0; i < 3; ++i) {
            for (qsizetype at = 0; at < texts[i].size(); ++at) {
                if (Windows1252::fromUnicode(texts[i][at].unicode()) < 0)
                    refuse(parts[i].subject + u" contém o caractere "_s + describe(texts[i], at)
                            + u", que o arquivo \"%3\" (texto Windows-1252) não pode guardar."_s,
                        section, key, fileName);
            }
        }
    }
}

} // namespace Ini
