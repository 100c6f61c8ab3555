/*
 * Enciphers a text into hexadecimal pairs. Each character is chained to the byte stored before it
 * and XORed with a repeating key, and decipher runs the chain back. The first pair holds the start
 * byte that seeds the chain. encipherForStorage tries start bytes until decipher gives the text
 * back.
 */
#include "ValueCipher.h"

#include "BuildSettings.h"
#include "StrToInt.h"
#include "VelmoError.h"

#include <QRandomGenerator>

#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// The key array ends in a terminating null, which is not counted as part of the key.
constexpr int KeyLen = static_cast<int>(std::size(BuildSettings::CipherKey)) - 1;
static_assert(KeyLen == 93, "the cipher key has 93 characters");
constexpr int Range = 256;

// Key positions run 1..KeyLen and wrap back to 1.
int nextKeyPos(int keyPos)
{
    return keyPos < KeyLen ? keyPos + 1 : 1;
}

int keyChar(int keyPos)
{
    return BuildSettings::CipherKey[keyPos - 1];
}

void appendHex2(QString &dest, int value)
{
    dest += u"%1"_s.arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// Reads up to two characters at 0-based index `from` as hexadecimal, exactly
// as the runtime's conversion of "$" + those characters.
int readHex(const QString &src, qsizetype from)
{
    return StrToInt(QLatin1Char('$') + src.mid(from, 2));
}

} // namespace

namespace ValueCipher {

QString encipher(const QString &text, int startByte)
{
    if (text.isEmpty())
        return {};
    int offset = startByte;
    int keyPos = 0;
    QString dest;
    dest.reserve(2 + 2 * text.size());
    appendHex2(dest, offset);
    for (const QChar ch : text) {
        // The sum wraps at 255, not 256. The stored byte then becomes the offset for the next
        // character.
        int srcAsc = (ch.unicode() + offset) % 255;
        keyPos = nextKeyPos(keyPos);
        srcAsc ^= keyChar(keyPos);
        appendHex2(dest, srcAsc);
        offset = srcAsc;
    }
    return dest;
}

QString decipher(const QString &stored)
{
    if (stored.isEmpty())
        return {};
    int offset = readHex(stored, 0);
    int keyPos = 0;
    QString dest;
    dest.reserve(stored.size() / 2);
    // Index 3 is the first character after the two of the start byte. The loop goes on while
    // another pair starts inside the text.
    qsizetype srcPos = 3; // 1-based, as the stored format is defined
    do {
        const int srcAsc = readHex(stored, srcPos - 1);
        keyPos = nextKeyPos(keyPos);
        int tmp = srcAsc ^ keyChar(keyPos);
        // Undoes the wrap at 255. With offset 0xF0, 'A' (0x41) was 0x32 before the key; 0x32 is
        // not above 0xF0, so 0x32 + 255 - 0xF0 gives 0x41 back.
        if (tmp <= offset)
            tmp = tmp + 255 - offset;
        else
            tmp = tmp - offset;
        dest += QChar(static_cast<char16_t>(tmp));
        offset = srcAsc;
        srcPos += 2;
    } while (srcPos < stored.size());
    return dest;
}

QString encipherForStorage(const QString &text, int firstStartByte)
{
    if (text.isEmpty())
        return {};
    const int first
        = firstStartByte >= 0 ? firstStartByte % Range : static_cast<int>(QRandomGenerator::global()->bounded(Range));
    // At most 256 tries are made, one per start byte; the first whose result deciphers back to the
    // text is returned.
    for (int i = 0; i < Range; ++i) {
        const QString stored = encipher(text, (first + i) % Range);
        if (decipher(stored) == text)
            return stored;
    }
    throw VelmoError(u"o texto contém caracteres que a cifra não consegue guardar"_s);
}

QString crypt(const QString &action, const QString &src)
{
    if (src.isEmpty())
        return {};
    if (action == u"C")
        return encipher(src, static_cast<int>(QRandomGenerator::global()->bounded(Range)));
    if (action == u"D")
        return decipher(src);
    return {};
}

} // namespace ValueCipher
