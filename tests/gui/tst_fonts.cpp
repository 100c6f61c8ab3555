#include "DesignFont.h"
#include "Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

using namespace Qt::StringLiterals;

// The window tests measure text, so they must see the same faces on every
// machine that has the packages of ./velmo: the design faces map to them and
// no other font of the machine takes part.
class TestFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
#ifdef Q_OS_WIN
        QSKIP("on Windows the designs' faces are the system's own");
#endif
        installFontSubstitutes();
    }
    void onlyThePackagedFontsAreSeen();
    void designFacesResolve_data();
    void designFacesResolve();
};

void TestFonts::onlyThePackagedFontsAreSeen()
{
    const QStringList allowed{ u"DejaVu Sans"_s, u"DejaVu Sans Mono"_s, u"DejaVu Serif"_s, u"Liberation Mono"_s,
        u"Liberation Sans"_s, u"Liberation Sans Narrow"_s, u"Liberation Serif"_s, u"Tahoma"_s,
        // Qt's generic names, which stand for faces of the list above.
        u"Monospace"_s, u"Sans Serif"_s, u"Serif"_s };
    QStringList others;
    for (const QString &family : QFontDatabase::families()) {
        if (!allowed.contains(family) && !QFontDatabase::isPrivateFamily(family))
            others << family;
    }
    QVERIFY2(others.isEmpty(), qPrintable(others.join(u", "_s)));
}

void TestFonts::designFacesResolve_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("family");
    QTest::newRow("Tahoma") << u"Tahoma"_s << false << false << u"Tahoma"_s;
    QTest::newRow("MS Sans Serif") << u"MS Sans Serif"_s << false << false << u"Tahoma"_s;
    QTest::newRow("Segoe UI bold italic") << u"Segoe UI"_s << true << true << u"Liberation Sans"_s;
    QTest::newRow("Trebuchet MS bold") << u"Trebuchet MS"_s << true << false << u"DejaVu Sans"_s;
    QTest::newRow("Museo Sans 500") << u"Museo Sans 500"_s << false << false << u"DejaVu Sans"_s;
}

void TestFonts::designFacesResolve()
{
    QFETCH(QString, face);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QString, family);
    // Asked for by the face that stands in, so that Qt need not search.
    QCOMPARE(designFace(face), family);
    const QFontInfo info(designFont(face, 13, bold, italic));
    QCOMPARE(info.family(), family);
    QCOMPARE(info.pixelSize(), 13);
}

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
