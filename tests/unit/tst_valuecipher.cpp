/*
 * Tests ValueCipher, which turns a text into hex digits: two for a start byte, then two per
 * character. It also tests StrToInt, whose error message the deciphering errors share. Vectors
 * generated at build time fix the exact output for the configured key. The other slots cover round
 * trips, the random start byte that crypt uses with action C, and the hex form of the output. They
 * also cover the key starting over after 93 characters, characters above Latin-1, and the storage
 * path that picks a start byte whose output deciphers back to the text.
 */
#include "StrToInt.h"
#include "ValueCipher.h"
#include "VelmoError.h"

#include "BuildSettings.h"
#include "CipherVectors.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

class TestValueCipher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void knownVectors_data();
    void knownVectors();
    void roundTrip_data();
    void roundTrip();
    void randomStartBytesDiffer();
    void outputForm();
    void decipherEdgeCases_data();
    void decipherEdgeCases();
    void decipherErrors_data();
    void decipherErrors();
    void otherActions_data();
    void otherActions();
    void keyWrapsAfter93();
    void charactersAboveLatin1ChangeOnTheWay();
    void storageEncipheringAlwaysRoundTrips();
    void storageRefusesTextNoStartByteCarries();

    void strToInt_data();
    void strToInt();
    void strToIntErrors_data();
    void strToIntErrors();
};

// A zero or negative count gives an empty text.
static QString repeated(const QString &unit, int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += unit;
    return s;
}

void TestValueCipher::knownVectors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("startByte");
    QTest::addColumn<QString>("stored");
    // Written at build time by tests/tools/cipher_vectors.py, an independent
    // model of the cipher, for the key this build was configured with.
    for (const CipherVector &vector : CipherVectors) {
        // Each vector fixes its start byte, so the expected stored text is deterministic.
        QTest::newRow(vector.name) << QString::fromUtf16(vector.text) << vector.startByte
                                   << QString::fromUtf16(vector.stored);
    }
}

void TestValueCipher::knownVectors()
{
    QFETCH(QString, text);
    QFETCH(int, startByte);
    QFETCH(QString, stored);
    QCOMPARE(ValueCipher::encipher(text, startByte), stored);
    // The reverse direction goes through crypt with action D, so that entry point is held to the
    // same vectors.
    QCOMPARE(ValueCipher::crypt(u"D"_s, stored), text);
}

void TestValueCipher::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QString control;
    // Control characters U+0001 to U+001F; U+0000 is not included.
    for (char16_t c = 1; c < 32; ++c)
        control += QChar(c);
    QString latin1;
    // Every code unit from 1 to 0xFE; neither U+0000 nor "ÿ" is included.
    for (char16_t c = 1; c <= 0xFE; ++c)
        latin1 += QChar(c);
    QTest::newRow("one character") << u"x"_s;
    QTest::newRow("ascii") << u"192.168.0.10"_s;
    QTest::newRow("accents") << u"Usuário Ação ÇÑ"_s;
    QTest::newRow("control characters") << control;
    QTest::newRow("latin-1 below FF") << latin1;
    // 93 and 94 characters sit on either side of the point where the key starts over (see
    // keyWrapsAfter93).
    QTest::newRow("93 characters") << repeated(u"a"_s, 93);
    QTest::newRow("94 characters") << repeated(u"b"_s, 94);
    QTest::newRow("1022 characters") << repeated(u"0123456789"_s, 102) + u"xy"_s;
}

void TestValueCipher::roundTrip()
{
    QFETCH(QString, text);
    // The byte FF before a character can change it (see the storage tests), so
    // the plain round trip is checked with fixed start bytes that avoid it and
    // through Crypt itself, whose random start is what the terminal sees.
    const QString stored = ValueCipher::encipherForStorage(text, 0);
    QCOMPARE(ValueCipher::decipher(stored), text);
    QCOMPARE(ValueCipher::crypt(u"D"_s, stored), text);
    const QString viaCrypt = ValueCipher::crypt(u"C"_s, text);
    // crypt's start byte is random, so only its size is checked: two digits for the start, then
    // two per character.
    QCOMPARE(viaCrypt.size(), 2 + 2 * text.size());
}

void TestValueCipher::randomStartBytesDiffer()
{
    // Two random encipherings agree one time in 256; twenty tries that all
    // agree would mean the start byte is not random.
    const QString text = u"senha"_s;
    const QString first = ValueCipher::crypt(u"C"_s, text);
    bool differed = false;
    // The loop stops at the first try that differs from the first result.
    for (int i = 0; i < 20 && !differed; ++i)
        differed = ValueCipher::crypt(u"C"_s, text) != first;
    QVERIFY(differed);
    // With fixed start bytes 1 and 2, the digits after the prefix must differ, so the start byte
    // changes the body and not only the prefix.
    QCOMPARE(ValueCipher::encipher(text, 1).mid(2) == ValueCipher::encipher(text, 2).mid(2), false);
}

void TestValueCipher::outputForm()
{
    // Only upper-case hex digits, in whole pairs.
    const QRegularExpression form(u"^([0-9A-F]{2})+$"_s);
    for (const QString &text : { u"a"_s, u"Servidor"_s, repeated(u"z"_s, 200) }) {
        const QString stored = ValueCipher::crypt(u"C"_s, text);
        QCOMPARE(stored.size(), 2 + 2 * text.size());
        QVERIFY2(form.match(stored).hasMatch(), qPrintable(stored));
    }
    // An empty text enciphers to an empty text, with no start byte.
    QCOMPARE(ValueCipher::crypt(u"C"_s, QString()), QString());
}

void TestValueCipher::decipherEdgeCases_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    const QString sa = ValueCipher::encipher(u"sa"_s, 0); // "0034A2"
    QTest::newRow("odd length ignores last digit") << sa + u"7"_s << u"sa"_s;
    // Hex digits are read regardless of case.
    QTest::newRow("lower-case hex") << sa.toLower() << u"sa"_s;
    // Three characters: the third digit alone is one group.
    const int key0 = BuildSettings::CipherKey[0];
    const int value = 0x5 ^ key0; // offset 0: 0x5 ^ key <= 0 never, so value - 0
    QTest::newRow("three characters") << u"005"_s << QString(QChar(static_cast<char16_t>(value)));
}

void TestValueCipher::decipherEdgeCases()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QCOMPARE(ValueCipher::crypt(u"D"_s, stored), expected);
}

// When a group is not hex, the message quotes it with a '$' prefix. Texts of one or two characters
// give the message for an empty group, '$'.
void TestValueCipher::decipherErrors_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message");
    QTest::newRow("one character") << u"A"_s << u"'$' is not a valid integer value"_s;
    QTest::newRow("two characters") << u"0A"_s << u"'$' is not a valid integer value"_s;
    QTest::newRow("non-hex start") << u"G012"_s << u"'$G0' is not a valid integer value"_s;
    QTest::newRow("non-hex body") << u"00Z1"_s << u"'$Z1' is not a valid integer value"_s;
    QTest::newRow("space in body") << u"00 1"_s << u"'$ 1' is not a valid integer value"_s;
}

void TestValueCipher::decipherErrors()
{
    QFETCH(QString, stored);
    QFETCH(QString, message);
    try {
        ValueCipher::crypt(u"D"_s, stored);
        QFAIL("no error raised");
    } catch (const VelmoError &error) {
        QCOMPARE(error.text(), message);
        // what() must give the same message as text(), in UTF-8.
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
}

// Any action other than exactly "C" or "D" gives an empty text without raising, and so does either
// action on an empty text. Lower-case letters are not accepted as actions.
void TestValueCipher::otherActions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("src");
    QTest::newRow("lower c") << u"c"_s << u"abc"_s;
    QTest::newRow("lower d") << u"d"_s << u"0034A2"_s;
    QTest::newRow("empty action") << QString() << u"abc"_s;
    QTest::newRow("CD") << u"CD"_s << u"abc"_s;
    QTest::newRow("C, empty src") << u"C"_s << QString();
    QTest::newRow("D, empty src") << u"D"_s << QString();
    QTest::newRow("other, non-hex") << u"X"_s << u"zz"_s;
}

void TestValueCipher::otherActions()
{
    QFETCH(QString, action);
    QFETCH(QString, src);
    QCOMPARE(ValueCipher::crypt(action, src), QString());
}

void TestValueCipher::keyWrapsAfter93()
{
    // Two texts equal but for character 94 differ only from the group of that
    // character on, and the 94th uses the key character the 1st used.
    const QString base = repeated(u"a"_s, 93);
    // Both calls use start byte 0, so only the 94th character differs.
    const QString a = ValueCipher::encipher(base + u"a"_s, 0);
    const QString b = ValueCipher::encipher(base + u"b"_s, 0);
    // The first 2 + 2 * 93 digits, the start byte and 93 groups, are identical.
    QCOMPARE(a.left(2 + 2 * 93), b.left(2 + 2 * 93));
    QVERIFY(a != b);
    // offsetBefore94 is the stored value of character 93, which is added to character 94.
    const int offsetBefore94 = a.mid(2 + 2 * 92, 2).toInt(nullptr, 16);
    const int stored94 = a.mid(2 + 2 * 93, 2).toInt(nullptr, 16);
    // Group 94 is ('a' + previous group) mod 255, XOR the first key character, which is the one
    // the first group uses. The key characters therefore repeat every 93 characters.
    QCOMPARE(stored94, ((u'a' + offsetBefore94) % 255) ^ BuildSettings::CipherKey[0]);
}

void TestValueCipher::charactersAboveLatin1ChangeOnTheWay()
{
    const QString text = u"€"_s; // U+20AC, enciphered from its code modulo 255
    const QString back = ValueCipher::crypt(u"D"_s, ValueCipher::encipher(text, 0));
    QCOMPARE(back.size(), 1);
    QVERIFY(back != text);
    // 0x20AC modulo 255 is 0xCC, so "€" is stored exactly as U+00CC would be and comes back as a
    // single, different character.
    QCOMPARE(ValueCipher::encipher(text, 0), ValueCipher::encipher(QString(QChar(char16_t(0x20AC % 255))), 0));
}

void TestValueCipher::storageEncipheringAlwaysRoundTrips()
{
    // "ÿ" after an output byte FF comes back as U+0000; the storage path must
    // find another start byte instead of storing a value that lies.
    const QString text = u"ÿ"_s;
    QCOMPARE(ValueCipher::decipher(ValueCipher::encipher(text, 0xFF)), QString(QChar(u'\0')));
    // Asked for start byte 0xFF, the storage path must choose another and return text that
    // deciphers to "ÿ".
    const QString stored = ValueCipher::encipherForStorage(text, 0xFF);
    QCOMPARE(ValueCipher::decipher(stored), text);
    QVERIFY(stored.left(2) != u"FF"_s);
}

void TestValueCipher::storageRefusesTextNoStartByteCarries()
{
    // Above Latin-1, "€" is reduced modulo 255, so no start byte brings it back. Storage therefore
    // raises a VelmoError instead of storing a different text.
    QVERIFY_THROWS_EXCEPTION(VelmoError, ValueCipher::encipherForStorage(u"€uro"_s));
    // An empty text needs no start byte and gives an empty text.
    QCOMPARE(ValueCipher::encipherForStorage(QString()), QString());
}

// Rows use leading spaces, an optional sign, decimal digits, or hex after '$', 'x', 'X', '0x' or
// '0X'. Hex is read as 32 bits, so $FFFFFFFF is -1 and $80000000 is INT_MIN.
void TestValueCipher::strToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("decimal") << u"42"_s << 42;
    QTest::newRow("leading spaces") << u"   7"_s << 7;
    QTest::newRow("plus") << u"+5"_s << 5;
    QTest::newRow("minus one") << u"-1"_s << -1;
    QTest::newRow("leading zeros") << u"0007"_s << 7;
    QTest::newRow("int max") << u"2147483647"_s << 2147483647;
    QTest::newRow("int min") << u"-2147483648"_s << int(-2147483647 - 1);
    QTest::newRow("dollar hex") << u"$000000FF"_s << 255;
    QTest::newRow("lower hex") << u"$ff"_s << 255;
    QTest::newRow("x hex") << u"xFF"_s << 255;
    QTest::newRow("X hex") << u"X10"_s << 16;
    QTest::newRow("0x hex") << u"0x1A"_s << 26;
    QTest::newRow("0X hex") << u"0X1a"_s << 26;
    QTest::newRow("hex all ones") << u"$FFFFFFFF"_s << -1;
    QTest::newRow("hex top bit") << u"$80000000"_s << int(-2147483647 - 1);
    // The sign comes before the hex prefix: "-$10" is -16.
    QTest::newRow("negative hex") << u"-$10"_s << -16;
    // Leading zeros do not count toward the 32-bit limit; ten digits are accepted when the value
    // fits.
    QTest::newRow("hex leading zeros beyond 8") << u"$0000000001"_s << 1;
    QTest::newRow("colour") << u"$00563412"_s << 0x563412;
}

void TestValueCipher::strToInt()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(StrToInt(text), value);
}

// No row is accepted: empty texts, a sign or prefix alone, trailing spaces, tabs, non-ASCII
// digits, values outside 32 bits and a sign after the prefix.
void TestValueCipher::strToIntErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("spaces only") << u"   "_s;
    QTest::newRow("sign only") << u"-"_s;
    QTest::newRow("dollar only") << u"$"_s;
    QTest::newRow("0x only") << u"0x"_s;
    QTest::newRow("trailing space") << u"5 "_s;
    QTest::newRow("letters") << u"abc"_s;
    QTest::newRow("decimal overflow") << u"2147483648"_s;
    QTest::newRow("decimal underflow") << u"-2147483649"_s;
    QTest::newRow("hex over 32 bits") << u"$100000000"_s;
    QTest::newRow("bad hex digit") << u"$FG"_s;
    QTest::newRow("tab before") << u"\t5"_s;
    QTest::newRow("fullwidth digit") << u"５"_s;
    QTest::newRow("sign after prefix") << u"$-1"_s;
}

void TestValueCipher::strToIntErrors()
{
    QFETCH(QString, text);
    // The sentinel value shows that a failed TryStrToInt leaves its output untouched.
    int value = 12345;
    QVERIFY(!TryStrToInt(text, value));
    QCOMPARE(value, 12345);
    try {
        StrToInt(text);
        QFAIL("no error raised");
    } catch (const VelmoError &error) {
        // The message quotes the text exactly as given, so an empty text appears as ''.
        QCOMPARE(error.text(), u"'%1' is not a valid integer value"_s.arg(text));
    }
}

QTEST_APPLESS_MAIN(TestValueCipher)
#include "tst_valuecipher.moc"
