/*
 * Tests the text helpers of TextRoutines through data-driven rows. The helpers pad a text to a
 * width on either side, replace or strip accented and special characters, and capitalise personal
 * names while keeping linking particles in lower case. Each slot fetches its row and compares the
 * helper's result with the expected text. capitaliseName is also checked to keep its input's
 * length and to give the same result under a Turkish default locale.
 */
#include "TextRoutines.h"

#include <QLocale>
#include <QTest>

#include <climits>

using namespace Qt::StringLiterals;

class TestTextUtils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void padding_data();
    void padding();
    void trocaCaracterEspecial_data();
    void trocaCaracterEspecial();
    void primeiraUp_data();
    void primeiraUp();
    void primeiraUpIgnoresMachineLocale();
};

// Widths count UTF-16 units. A width at or below the text's length, including zero, negative
// widths and INT_MIN, returns the text unchanged.
void TestTextUtils::padding_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("space");
    QTest::addColumn<QChar>("fill");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("left");

    QTest::newRow("shorter") << u"12"_s << 5 << QChar(u'0') << u"12000"_s << u"00012"_s;
    QTest::newRow("as long as the width") << u"abc"_s << 3 << QChar(u'*') << u"abc"_s << u"abc"_s;
    QTest::newRow("longer is never cut") << u"abcdef"_s << 3 << QChar(u'*') << u"abcdef"_s << u"abcdef"_s;
    QTest::newRow("width 0") << u"ab"_s << 0 << QChar(u' ') << u"ab"_s << u"ab"_s;
    QTest::newRow("negative width") << u"ab"_s << -4 << QChar(u' ') << u"ab"_s << u"ab"_s;
    // A width of INT_MIN must still return the text unchanged.
    QTest::newRow("lowest width") << u"ab"_s << INT_MIN << QChar(u' ') << u"ab"_s << u"ab"_s;
    QTest::newRow("empty text") << QString() << 4 << QChar(u'-') << u"----"_s << u"----"_s;
    QTest::newRow("empty text, width 0") << QString() << 0 << QChar(u'-') << QString() << QString();
    // The fill need not be ASCII: with width 4, "né" takes two units and gains two "ç".
    QTest::newRow("accented fill") << u"né"_s << 4 << QChar(u'\u00E7') << u"néçç"_s << u"ççné"_s;
    // A character beyond the BMP counts as two UTF-16 units.
    QTest::newRow("surrogate pair counts two")
        << u"\U0001D11E"_s << 3 << QChar(u'.') << u"\U0001D11E."_s << u".\U0001D11E"_s;
}

void TestTextUtils::padding()
{
    QFETCH(QString, value);
    QFETCH(int, space);
    QFETCH(QChar, fill);
    QFETCH(QString, right);
    QFETCH(QString, left);
    // Both directions are checked on the same row, so padRight and padLeft must agree on when no
    // padding is needed.
    QCOMPARE(TextRoutines::padRight(value, space, fill), right);
    QCOMPARE(TextRoutines::padLeft(value, space, fill), left);
}

// With aLimExt false, accented letters become plain ones and everything else stays. With aLimExt
// true, the characters of the strip table are also removed.
void TestTextUtils::trocaCaracterEspecial_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept"); // aLimExt false
    QTest::addColumn<QString>("stripped"); // aLimExt true

    // Every accented letter of the replacement table, in table order.
    QTest::newRow("accented letters") << u"áàãâäÁÀÃÂÄéèÉÈíìÍÌóòöõôÓÒÖÕÔúùüÚÙÜçÇñÑ"_s
                                      << u"aaaaaAAAAAeeEEiiIIoooooOOOOOuuuUUUcCnN"_s
                                      << u"aaaaaAAAAAeeEEiiIIoooooOOOOOuuuUUUcCnN"_s;
    // Every character of the strip table; none of them is replaced.
    const QString symbols = u"!\"#$%&()*+,:;<=>?@[]^_`{|}~£¨ª®´µº¼½¿ÆØÝßæøýþƒ"_s;
    // With stripping, every symbol is removed, which leaves an empty text.
    QTest::newRow("symbols and foreign letters") << symbols << symbols << QString();
    // Accented letters missing from the replacement table pass through both calls unchanged.
    QTest::newRow("letters outside the table") << u"êÊîÎûÛëïåÿ"_s << u"êÊîÎûÛëïåÿ"_s << u"êÊîÎûÛëïåÿ"_s;
    QTest::newRow("ý is never y") << u"ýÝ"_s << u"ýÝ"_s << QString();
    // Letters, digits, the space, the apostrophe, the hyphen, the dot and both slashes all survive
    // stripping.
    QTest::newRow("never stripped") << u"AZaz09 '-./\\"_s << u"AZaz09 '-./\\"_s << u"AZaz09 '-./\\"_s;
    // Both tables act at once here. "ç" and "ã" are replaced, and with stripping ':', '$', ',',
    // '(', ')' and '!' disappear, which joins "10,00" into "1000".
    QTest::newRow("mixed") << u"Ação: R$ 10,00 (à vista)!"_s << u"Acao: R$ 10,00 (a vista)!"_s
                           << u"Acao R 1000 a vista"_s;
    QTest::newRow("lowercase stays lowercase") << u"São Tomé"_s << u"Sao Tome"_s << u"Sao Tome"_s;
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestTextUtils::trocaCaracterEspecial()
{
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QFETCH(QString, stripped);
    QCOMPARE(TextRoutines::replaceSpecialCharacters(text, false), kept);
    QCOMPARE(TextRoutines::replaceSpecialCharacters(text, true), stripped);
}

// The first letter of each word is upper-cased and the rest lower-cased. da, de, do, das, dos and
// e stay lower-case when a plain space stands on each side.
void TestTextUtils::primeiraUp_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("plain") << u"maria silva"_s << u"Maria Silva"_s;
    QTest::newRow("upper case in") << u"JOSÉ ÁLVARO"_s << u"José Álvaro"_s;
    QTest::newRow("every particle") << u"ana da b de c do d das f dos g e h"_s
                                    << u"Ana da B de C do D das F dos G e H"_s;
    QTest::newRow("particles upper case in") << u"MARIA DAS DORES E SILVA"_s << u"Maria das Dores e Silva"_s;
    QTest::newRow("neighbouring particles") << u"maria da do carmo"_s << u"Maria da do Carmo"_s;
    // Runs of spaces are kept as they are, and a particle between them is still a particle.
    QTest::newRow("particle between runs of spaces") << u"ana  de   souza"_s << u"Ana  de   Souza"_s;
    // A particle needs a space on each side: at the start or the end of the
    // text it is read as a name.
    QTest::newRow("particle first") << u"da costa"_s << u"Da Costa"_s;
    QTest::newRow("particle last") << u"pedro de"_s << u"Pedro De"_s;
    QTest::newRow("particle alone") << u"e"_s << u"E"_s;
    QTest::newRow("words starting like particles")
        << u"dora dosanjos eduardo dasilva"_s << u"Dora Dosanjos Eduardo Dasilva"_s;
    QTest::newRow("leading space") << u" ana"_s << u" Ana"_s;
    QTest::newRow("runs of spaces kept") << u"a  b   c"_s << u"A  B   C"_s;
    // A word starts only after a plain space. Hyphens, apostrophes, tabs, line breaks and no-break
    // spaces start none, so the letter after them is lower-cased.
    QTest::newRow("hyphen") << u"ANA-MARIA"_s << u"Ana-maria"_s;
    QTest::newRow("apostrophe") << u"joana d'arc"_s << u"Joana D'arc"_s;
    QTest::newRow("tab") << u"ana\tmaria"_s << u"Ana\tmaria"_s;
    QTest::newRow("line break") << u"ana\r\nmaria"_s << u"Ana\r\nmaria"_s;
    QTest::newRow("no-break space") << u"ana\u00A0maria"_s << u"Ana\u00A0maria"_s;
    QTest::newRow("particle after a tab is no particle") << u"ana\tda silva"_s << u"Ana\tda Silva"_s;
    // The upper-casing maps one character to one; ß has no one-character
    // capital and stays.
    QTest::newRow("sharp s") << u"ßa straße"_s << u"ßa Straße"_s;
    QTest::newRow("cedilla") << u"ÇAIO ÇÃO"_s << u"Çaio Ção"_s;
    // Lower-casing maps one UTF-16 unit to one as well, whatever the context.
    QTest::newRow("capital I with dot") << u"İSA İLHAN"_s << u"Isa Ilhan"_s;
    QTest::newRow("final sigma") << u"ΟΔΟΣ ΣΑΣ"_s << u"Οδοσ Σασ"_s;
    // Characters outside the BMP are cased as whole code points: U+10401 lowers to U+10429, and
    // U+10428 raises to U+10400.
    QTest::newRow("letters beyond 16 bits")
        << u"\U00010400\U00010401 \U00010428"_s << u"\U00010400\U00010429 \U00010400"_s;
}

void TestTextUtils::primeiraUp()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QString result = TextRoutines::capitaliseName(name);
    QCOMPARE(result, expected);
    // Each character maps to one of the same width, so the result is exactly as long as the name.
    QCOMPARE(result.size(), name.size());
}

void TestTextUtils::primeiraUpIgnoresMachineLocale()
{
    // In a Turkish locale "I" lower-cases to a dotless "ı"; a Brazilian name
    // must not change with the machine it runs on.
    const QLocale saved;
    // QLocale::setDefault changes the default for the whole process. Restoring it before QCOMPARE
    // means a failure here does not leave the Turkish locale set for later slots.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QString result = TextRoutines::capitaliseName(u"ISABEL DIAS"_s);
    QLocale::setDefault(saved);
    QCOMPARE(result, u"Isabel Dias"_s);
}

// No application object is created; these routines are tested without one.
QTEST_APPLESS_MAIN(TestTextUtils)
#include "tst_textutils.moc"
