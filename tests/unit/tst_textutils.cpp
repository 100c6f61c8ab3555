#include "MyUtil.h"

#include <QLocale>
#include <QTest>

#include <climits>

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

void TestTextUtils::padding_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("space");
    QTest::addColumn<QChar>("fill");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("left");

    QTest::newRow("shorter") << u"12"_qs << 5 << QChar(u'0') << u"12000"_qs << u"00012"_qs;
    QTest::newRow("as long as the width") << u"abc"_qs << 3 << QChar(u'*') << u"abc"_qs << u"abc"_qs;
    QTest::newRow("longer is never cut") << u"abcdef"_qs << 3 << QChar(u'*') << u"abcdef"_qs << u"abcdef"_qs;
    QTest::newRow("width 0") << u"ab"_qs << 0 << QChar(u' ') << u"ab"_qs << u"ab"_qs;
    QTest::newRow("negative width") << u"ab"_qs << -4 << QChar(u' ') << u"ab"_qs << u"ab"_qs;
    QTest::newRow("lowest width") << u"ab"_qs << INT_MIN << QChar(u' ') << u"ab"_qs << u"ab"_qs;
    QTest::newRow("empty text") << QString() << 4 << QChar(u'-') << u"----"_qs << u"----"_qs;
    QTest::newRow("empty text, width 0") << QString() << 0 << QChar(u'-') << QString() << QString();
    QTest::newRow("accented fill") << u"né"_qs << 4 << QChar(u'\u00E7') << u"néçç"_qs << u"ççné"_qs;
    // A character beyond the BMP counts as two UTF-16 units.
    QTest::newRow("surrogate pair counts two") << u"\U0001D11E"_qs << 3 << QChar(u'.') << u"\U0001D11E."_qs
                                               << u".\U0001D11E"_qs;
}

void TestTextUtils::padding()
{
    QFETCH(QString, value);
    QFETCH(int, space);
    QFETCH(QChar, fill);
    QFETCH(QString, right);
    QFETCH(QString, left);
    QCOMPARE(TUtil::AjustaDireita(value, space, fill), right);
    QCOMPARE(TUtil::AjustaEsquerda(value, space, fill), left);
}

void TestTextUtils::trocaCaracterEspecial_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");     // aLimExt false
    QTest::addColumn<QString>("stripped"); // aLimExt true

    // Every accented letter of the replacement table, in table order.
    QTest::newRow("accented letters")
        << u"áàãâäÁÀÃÂÄéèÉÈíìÍÌóòöõôÓÒÖÕÔúùüÚÙÜçÇñÑ"_qs
        << u"aaaaaAAAAAeeEEiiIIoooooOOOOOuuuUUUcCnN"_qs
        << u"aaaaaAAAAAeeEEiiIIoooooOOOOOuuuUUUcCnN"_qs;
    // Every character of the strip table; none of them is replaced.
    const QString symbols = u"!\"#$%&()*+,:;<=>?@[]^_`{|}~£¨ª®´µº¼½¿ÆØÝßæøýþƒ"_qs;
    QTest::newRow("symbols and foreign letters") << symbols << symbols << QString();
    QTest::newRow("letters outside the table")
        << u"êÊîÎûÛëïåÿ"_qs << u"êÊîÎûÛëïåÿ"_qs << u"êÊîÎûÛëïåÿ"_qs;
    QTest::newRow("ý is never y") << u"ýÝ"_qs << u"ýÝ"_qs << QString();
    QTest::newRow("never stripped")
        << u"AZaz09 '-./\\"_qs << u"AZaz09 '-./\\"_qs << u"AZaz09 '-./\\"_qs;
    QTest::newRow("mixed") << u"Ação: R$ 10,00 (à vista)!"_qs << u"Acao: R$ 10,00 (a vista)!"_qs
                           << u"Acao R 1000 a vista"_qs;
    QTest::newRow("lowercase stays lowercase") << u"São Tomé"_qs << u"Sao Tome"_qs << u"Sao Tome"_qs;
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestTextUtils::trocaCaracterEspecial()
{
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QFETCH(QString, stripped);
    QCOMPARE(TUtil::TrocaCaracterEspecial(text, false), kept);
    QCOMPARE(TUtil::TrocaCaracterEspecial(text, true), stripped);
}

void TestTextUtils::primeiraUp_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("plain") << u"maria silva"_qs << u"Maria Silva"_qs;
    QTest::newRow("upper case in") << u"JOSÉ ÁLVARO"_qs << u"José Álvaro"_qs;
    QTest::newRow("every particle")
        << u"ana da b de c do d das f dos g e h"_qs << u"Ana da B de C do D das F dos G e H"_qs;
    QTest::newRow("particles upper case in") << u"MARIA DAS DORES E SILVA"_qs << u"Maria das Dores e Silva"_qs;
    QTest::newRow("neighbouring particles") << u"maria da do carmo"_qs << u"Maria da do Carmo"_qs;
    QTest::newRow("particle between runs of spaces") << u"ana  de   souza"_qs << u"Ana  de   Souza"_qs;
    // A particle needs a space on each side: at the start or the end of the
    // text it is read as a name.
    QTest::newRow("particle first") << u"da costa"_qs << u"Da Costa"_qs;
    QTest::newRow("particle last") << u"pedro de"_qs << u"Pedro De"_qs;
    QTest::newRow("particle alone") << u"e"_qs << u"E"_qs;
    QTest::newRow("words starting like particles")
        << u"dora dosanjos eduardo dasilva"_qs << u"Dora Dosanjos Eduardo Dasilva"_qs;
    QTest::newRow("leading space") << u" ana"_qs << u" Ana"_qs;
    QTest::newRow("runs of spaces kept") << u"a  b   c"_qs << u"A  B   C"_qs;
    QTest::newRow("hyphen") << u"ANA-MARIA"_qs << u"Ana-maria"_qs;
    QTest::newRow("apostrophe") << u"joana d'arc"_qs << u"Joana D'arc"_qs;
    QTest::newRow("tab") << u"ana\tmaria"_qs << u"Ana\tmaria"_qs;
    QTest::newRow("line break") << u"ana\r\nmaria"_qs << u"Ana\r\nmaria"_qs;
    QTest::newRow("no-break space") << u"ana\u00A0maria"_qs << u"Ana\u00A0maria"_qs;
    QTest::newRow("particle after a tab is no particle") << u"ana\tda silva"_qs << u"Ana\tda Silva"_qs;
    // The upper-casing maps one character to one; ß has no one-character
    // capital and stays.
    QTest::newRow("sharp s") << u"ßa straße"_qs << u"ßa Straße"_qs;
    QTest::newRow("cedilla") << u"ÇAIO ÇÃO"_qs << u"Çaio Ção"_qs;
    // Lower-casing maps one UTF-16 unit to one as well, whatever the context.
    QTest::newRow("capital I with dot") << u"İSA İLHAN"_qs << u"Isa Ilhan"_qs;
    QTest::newRow("final sigma") << u"ΟΔΟΣ ΣΑΣ"_qs << u"Οδοσ Σασ"_qs;
    QTest::newRow("letters beyond 16 bits") << u"\U00010400\U00010401 \U00010428"_qs << u"\U00010400\U00010429 \U00010400"_qs;
}

void TestTextUtils::primeiraUp()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QString result = TUtil::PrimeiraUp(name);
    QCOMPARE(result, expected);
    QCOMPARE(result.size(), name.size());
}

void TestTextUtils::primeiraUpIgnoresMachineLocale()
{
    // In a Turkish locale "I" lower-cases to a dotless "ı"; a Brazilian name
    // must not change with the machine it runs on.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QString result = TUtil::PrimeiraUp(u"ISABEL DIAS"_qs);
    QLocale::setDefault(saved);
    QCOMPARE(result, u"Isabel Dias"_qs);
}

QTEST_APPLESS_MAIN(TestTextUtils)
#include "tst_textutils.moc"
