// Deciphering arbitrary text gives text or our one error, nothing else: no
// crash, no other exception, no undefined behaviour.
#include "ValueCipher.h"
#include "VelmoError.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

static void decipher(const QString &text)
{
    try {
        const QString plain = ValueCipher::crypt(u"D"_s, text);
        // Two hexadecimal digits make one character, the first two none.
        if (plain.size() > text.size())
            std::abort();
    } catch (const VelmoError &) {
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto *chars = reinterpret_cast<const char *>(data);
    decipher(QString::fromLatin1(chars, qsizetype(size)));
    decipher(QString::fromUtf8(chars, qsizetype(size)));
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    for (size_t i = 0; i + 1 < size; i += 2)
        units[qsizetype(i / 2)] = QChar(char16_t(data[i] | data[i + 1] << 8));
    decipher(units);
    return 0;
}
