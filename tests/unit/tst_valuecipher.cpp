#include "MyUtil.h"
#include "StrToInt.h"
#include "ValueCipher.h"
#include "VelmoError.h"

#include "BuildSettings.h"
#include "CipherVectors.h"

#include <QRegularExpression>
#include <QTest>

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
    QCOMPARE(TUtil::Crypt(u"D"_qs, stored), text);
}

void TestValueCipher::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QString control;
    for (char16_t c = 1; c < 32; ++c)
        control += QChar(c);
    QString latin1;
    for (char16_t c = 1; c <= 0xFE; ++c)
        latin1 += QChar(c);
    QTest::newRow("one character") << u"x"_qs;
    QTest::newRow("ascii") << u"192.168.0.10"_qs;
    QTest::newRow("accents") << u"Usuário Ação ÇÑ"_qs;
    QTest::newRow("control characters") << control;
    QTest::newRow("latin-1 below FF") << latin1;
    QTest::newRow("93 characters") << repeated(u"a"_qs, 93);
    QTest::newRow("94 characters") << repeated(u"b"_qs, 94);
    QTest::newRow("1022 characters") << repeated(u"0123456789"_qs, 102) + u"xy"_qs;
}

void TestValueCipher::roundTrip()
{
    QFETCH(QString, text);
    // The byte FF before a character can change it (see the storage tests), so
    // the plain round trip is checked with fixed start bytes that avoid it and
    // through Crypt itself, whose random start is what the terminal sees.
    const QString stored = ValueCipher::encipherForStorage(text, 0);
    QCOMPARE(ValueCipher::decipher(stored), text);
    QCOMPARE(TUtil::Crypt(u"D"_qs, stored), text);
    const QString viaCrypt = TUtil::Crypt(u"C"_qs, text);
    QCOMPARE(viaCrypt.size(), 2 + 2 * text.size());
}

void TestValueCipher::randomStartBytesDiffer()
{
    // Two random encipherings agree one time in 256; twenty tries that all
    // agree would mean the start byte is not random.
    const QString text = u"senha"_qs;
    const QString first = TUtil::Crypt(u"C"_qs, text);
    bool differed = false;
    for (int i = 0; i < 20 && !differed; ++i)
        differed = TUtil::Crypt(u"C"_qs, text) != first;
    QVERIFY(differed);
    QCOMPARE(ValueCipher::encipher(text, 1).mid(2) == ValueCipher::encipher(text, 2).mid(2), false);
}

void TestValueCipher::outputForm()
{
    const QRegularExpression form(u"^([0-9A-F]{2})+$"_qs);
    for (const QString &text : {u"a"_qs, u"Servidor"_qs, repeated(u"z"_qs, 200)}) {
        const QString stored = TUtil::Crypt(u"C"_qs, text);
        QCOMPARE(stored.size(), 2 + 2 * text.size());
        QVERIFY2(form.match(stored).hasMatch(), qPrintable(stored));
    }
    QCOMPARE(TUtil::Crypt(u"C"_qs, QString()), QString());
}

void TestValueCipher::decipherEdgeCases_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    const QString sa = ValueCipher::encipher(u"sa"_qs, 0); // "0034A2"
    QTest::newRow("odd length ignores last digit") << sa + u"7"_qs << u"sa"_qs;
    QTest::newRow("lower-case hex") << sa.toLower() << u"sa"_qs;
    // Three characters: the third digit alone is one group.
    const int key0 = BuildSettings::CipherKey[0];
    const int value = 0x5 ^ key0; // offset 0: 0x5 ^ key <= 0 never, so value - 0
    QTest::newRow("three characters") << u"005"_qs << QString(QChar(static_cast<char16_t>(value)));
}

void TestValueCipher::decipherEdgeCases()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QCOMPARE(TUtil::Crypt(u"D"_qs, stored), expected);
}

void TestValueCipher::decipherErrors_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message");
    QTest::newRow("one character") << u"A"_qs << u"'$' is not a valid integer value"_qs;
    QTest::newRow("two characters") << u"0A"_qs << u"'$' is not a valid integer value"_qs;
    QTest::newRow("non-hex start") << u"G012"_qs << u"'$G0' is not a valid integer value"_qs;
    QTest::newRow("non-hex body") << u"00Z1"_qs << u"'$Z1' is not a valid integer value"_qs;
    QTest::newRow("space in body") << u"00 1"_qs << u"'$ 1' is not a valid integer value"_qs;
}

void TestValueCipher::decipherErrors()
{
    QFETCH(QString, stored);
    QFETCH(QString, message);
    try {
        TUtil::Crypt(u"D"_qs, stored);
        QFAIL("no error raised");
    } catch (const VelmoError &error) {
        QCOMPARE(error.text(), message);
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
}

void TestValueCipher::otherActions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("src");
    QTest::newRow("lower c") << u"c"_qs << u"abc"_qs;
    QTest::newRow("lower d") << u"d"_qs << u"0034A2"_qs;
    QTest::newRow("empty action") << QString() << u"abc"_qs;
    QTest::newRow("CD") << u"CD"_qs << u"abc"_qs;
    QTest::newRow("C, empty src") << u"C"_qs << QString();
    QTest::newRow("D, empty src") << u"D"_qs << QString();
    QTest::newRow("other, non-hex") << u"X"_qs << u"zz"_qs;
}

void TestValueCipher::otherActions()
{
    QFETCH(QString, action);
    QFETCH(QString, src);
    QCOMPARE(TUtil::Crypt(action, src), QString());
}

void TestValueCipher::keyWrapsAfter93()
{
    // Two texts equal but for character 94 differ only from the group of that
    // character on, and the 94th uses the key character the 1st used.
    const QString base = repeated(u"a"_qs, 93);
    const QString a = ValueCipher::encipher(base + u"a"_qs, 0);
    const QString b = ValueCipher::encipher(base + u"b"_qs, 0);
    QCOMPARE(a.left(2 + 2 * 93), b.left(2 + 2 * 93));
    QVERIFY(a != b);
    const int offsetBefore94 = a.mid(2 + 2 * 92, 2).toInt(nullptr, 16);
    const int stored94 = a.mid(2 + 2 * 93, 2).toInt(nullptr, 16);
    QCOMPARE(stored94, ((u'a' + offsetBefore94) % 255) ^ BuildSettings::CipherKey[0]);
}

void TestValueCipher::charactersAboveLatin1ChangeOnTheWay()
{
    const QString text = u"€"_qs; // U+20AC, enciphered from its code modulo 255
    const QString back = TUtil::Crypt(u"D"_qs, ValueCipher::encipher(text, 0));
    QCOMPARE(back.size(), 1);
    QVERIFY(back != text);
    QCOMPARE(ValueCipher::encipher(text, 0), ValueCipher::encipher(QString(QChar(char16_t(0x20AC % 255))), 0));
}

void TestValueCipher::storageEncipheringAlwaysRoundTrips()
{
    // "ÿ" after an output byte FF comes back as U+0000; the storage path must
    // find another start byte instead of storing a value that lies.
    const QString text = u"ÿ"_qs;
    QCOMPARE(ValueCipher::decipher(ValueCipher::encipher(text, 0xFF)), QString(QChar(u'\0')));
    const QString stored = ValueCipher::encipherForStorage(text, 0xFF);
    QCOMPARE(ValueCipher::decipher(stored), text);
    QVERIFY(stored.left(2) != u"FF"_qs);
}

void TestValueCipher::storageRefusesTextNoStartByteCarries()
{
    QVERIFY_THROWS_EXCEPTION(VelmoError, ValueCipher::encipherForStorage(u"€uro"_qs));
    QCOMPARE(ValueCipher::encipherForStorage(QString()), QString());
}

void TestValueCipher::strToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("decimal") << u"42"_qs << 42;
    QTest::newRow("leading spaces") << u"   7"_qs << 7;
    QTest::newRow("plus") << u"+5"_qs << 5;
    QTest::newRow("minus one") << u"-1"_qs << -1;
    QTest::newRow("leading zeros") << u"0007"_qs << 7;
    QTest::newRow("int max") << u"2147483647"_qs << 2147483647;
    QTest::newRow("int min") << u"-2147483648"_qs << int(-2147483647 - 1);
    QTest::newRow("dollar hex") << u"$000000FF"_qs << 255;
    QTest::newRow("lower hex") << u"$ff"_qs << 255;
    QTest::newRow("x hex") << u"xFF"_qs << 255;
    QTest::newRow("X hex") << u"X10"_qs << 16;
    QTest::newRow("0x hex") << u"0x1A"_qs << 26;
    QTest::newRow("0X hex") << u"0X1a"_qs << 26;
    QTest::newRow("hex all ones") << u"$FFFFFFFF"_qs << -1;
    QTest::newRow("hex top bit") << u"$80000000"_qs << int(-2147483647 - 1);
    QTest::newRow("negative hex") << u"-$10"_qs << -16;
    QTest::newRow("hex leading zeros beyond 8") << u"$0000000001"_qs << 1;
    QTest::newRow("colour") << u"$00563412"_qs << 0x563412;
}

void TestValueCipher::strToInt()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(StrToInt(text), value);
}

void TestValueCipher::strToIntErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("spaces only") << u"   "_qs;
    QTest::newRow("sign only") << u"-"_qs;
    QTest::newRow("dollar only") << u"$"_qs;
    QTest::newRow("0x only") << u"0x"_qs;
    QTest::newRow("trailing space") << u"5 "_qs;
    QTest::newRow("letters") << u"abc"_qs;
    QTest::newRow("decimal overflow") << u"2147483648"_qs;
    QTest::newRow("decimal underflow") << u"-2147483649"_qs;
    QTest::newRow("hex over 32 bits") << u"$100000000"_qs;
    QTest::newRow("bad hex digit") << u"$FG"_qs;
    QTest::newRow("tab before") << u"\t5"_qs;
    QTest::newRow("fullwidth digit") << u"５"_qs;
    QTest::newRow("sign after prefix") << u"$-1"_qs;
}

void TestValueCipher::strToIntErrors()
{
    QFETCH(QString, text);
    int value = 12345;
    QVERIFY(!TryStrToInt(text, value));
    QCOMPARE(value, 12345);
    try {
        StrToInt(text);
        QFAIL("no error raised");
    } catch (const VelmoError &error) {
        QCOMPARE(error.text(), u"'%1' is not a valid integer value"_qs.arg(text));
    }
}

QTEST_APPLESS_MAIN(TestValueCipher)
#include "tst_valuecipher.moc"
