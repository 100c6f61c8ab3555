/*
 * Converts text to a 32-bit int by hand, one digit at a time. StrToInt wraps TryStrToInt and turns
 * its false into a VelmoError.
 */
#include "StrToInt.h"

#include "VelmoError.h"

#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

bool TryStrToInt(const QString &text, int &value)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Only spaces are skipped, not tabs.
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    bool hex = false;
    if (i < n && text[i] == u'$') {
        hex = true;
        ++i;
    } else if (i < n && (text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // An empty text, or a sign or prefix with no digits after it, does not convert; trailing
    // spaces fail below as non-digits.
    if (i >= n)
        return false;

    std::uint64_t magnitude = 0;
    // Checking the limit after each digit keeps the 64-bit magnitude from overflowing. Decimal
    // allows 2147483648 only after a minus sign.
    const std::uint64_t limit = hex ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    for (; i < n; ++i) {
        const int digit = hex
            ? hexDigit(text[i])
            : (text[i].unicode() >= u'0' && text[i].unicode() <= u'9' ? text[i].unicode() - u'0' : -1);
        if (digit < 0)
            return false;
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        if (magnitude > limit)
            return false;
    }

    // Hexadecimal reads as a 32-bit pattern; the sign then negates that pattern
    // with wrap-around, as the runtime does.
    auto bits = static_cast<std::uint32_t>(magnitude);
    // For example, "-$1" gives bits 0xFFFFFFFF and so -1, while "-$FFFFFFFF" gives 1.
    if (negative)
        bits = 0u - bits;
    value = static_cast<int>(bits);
    return true;
}

int StrToInt(const QString &text)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        throw VelmoError(u"'%1' is not a valid integer value"_s.arg(text));
    return value;
}
