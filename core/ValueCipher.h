#pragma once

#include <QString>

// The configuration value cipher. TUtil::Crypt is its public face; the
// functions here let the save path verify what it stores and let tests fix
// the random start byte.
namespace ValueCipher {

// The body of TUtil::Crypt: "C" enciphers src with a random start byte, "D"
// deciphers it; any other action, and an empty src, give an empty text.
QString crypt(const QString &action, const QString &src);

// Enciphers with the given start byte (0..255).
QString encipher(const QString &text, int startByte);

// Deciphers stored text; throws VelmoError on text that is not hexadecimal.
QString decipher(const QString &stored);

// Enciphers for storage: the result always deciphers back to `text`. Not every
// text survives the cipher with every start byte, so each start byte from
// `firstStartByte` on (wrapping at 256) is tried in turn. Throws VelmoError
// when no start byte can carry the text. A negative firstStartByte picks a
// random one.
QString encipherForStorage(const QString &text, int firstStartByte = -1);

} // namespace ValueCipher
