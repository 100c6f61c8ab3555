#include "MyUtil.h"
#include "PictureFile.h"
#include "ValueCipher.h"

#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;

// TUtil forwards each operation to its body, which has its tests of its own
// (tst_textutils, tst_valuecipher, tst_picturebase64, tst_verificainternet;
// the windows' operations in the gui tests). These cases show that each name
// reaches its own body, with its arguments in their order.
class TestTUtil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textRoutines();
    void cipher();
    void pictures();
    void reachability();
};

void TestTUtil::textRoutines()
{
    QCOMPARE(TUtil::AjustaDireita(u"ab"_s, 4, u'*'), u"ab**"_s);
    QCOMPARE(TUtil::AjustaEsquerda(u"ab"_s, 4, u'*'), u"**ab"_s);
    QCOMPARE(TUtil::TrocaCaracterEspecial(u"Ação!"_s, false), u"Acao!"_s);
    QCOMPARE(TUtil::TrocaCaracterEspecial(u"Ação!"_s, true), u"Acao"_s);
    QCOMPARE(TUtil::PrimeiraUp(u"MARIA DA SILVA"_s), u"Maria da Silva"_s);
}

void TestTUtil::cipher()
{
    QCOMPARE(TUtil::Crypt(u"D"_s, ValueCipher::encipher(u"Servidor"_s, 7)), u"Servidor"_s);
    const QString stored = TUtil::Crypt(u"C"_s, u"sa"_s);
    QCOMPARE(stored.size(), 2 + 2 * 2);
    QCOMPARE(ValueCipher::decipher(stored), u"sa"_s);
    QCOMPARE(TUtil::Crypt(u"X"_s, u"sa"_s), QString());
}

void TestTUtil::pictures()
{
    // A 1x1 plain PBM picture: short enough for one line of Base64.
    const QByteArray bytes = QByteArrayLiteral("P1\n1 1\n1");
    const auto picture = TUtil::BitmapFromBase64(QString::fromLatin1(bytes.toBase64()));
    QVERIFY(picture);
    QCOMPARE(picture->data(), bytes);
    QCOMPARE(picture->format(), QByteArray("pbm"));
    QCOMPARE(TUtil::Base64FromBitmap(picture.get()), QString::fromLatin1(bytes.toBase64()));
    QCOMPARE(TUtil::Base64FromBitmap(nullptr), QString());
}

void TestTUtil::reachability()
{
    // Loopback only: a port that listens, then the same port closed.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString url = u"http://127.0.0.1:%1/"_s.arg(server.serverPort());
    QVERIFY(TUtil::VerificaInternet(url));
    server.close();
    QVERIFY(!TUtil::VerificaInternet(url));
}

QTEST_GUILESS_MAIN(TestTUtil)
#include "tst_tutil.moc"
