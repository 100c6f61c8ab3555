// The main window as Windows draws it: on the windows platform (under Wine,
// a real X window) with the faces the system offers rather than the test
// fonts of the offscreen platform. The design's face is there, the window
// keeps its designed size, and no caption runs into another or is cut.

#include "FormPrincipalFixture.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QtTest>

using namespace FormPrincipalFixture;

class TestWindowsLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void designFaceIsInstalled();
    void mainWindowSize();
    void noOverlapAndEveryTextFits_data();
    void noOverlapAndEveryTextFits();
};

void TestWindowsLayout::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"windows"_s);
}

void TestWindowsLayout::cleanup()
{
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestWindowsLayout::designFaceIsInstalled()
{
    // Without Tahoma a substitute with other widths stands in, and the
    // captions no longer measure as designed.
    QVERIFY2(QFontDatabase::families().contains(u"Tahoma"_s),
        qPrintable(QFontDatabase::families().join(QLatin1String(", "))));
    QFont tahoma(u"Tahoma"_s);
    tahoma.setPixelSize(11);
    QCOMPARE(QFontInfo(tahoma).family(), u"Tahoma"_s);
}

void TestWindowsLayout::mainWindowSize()
{
    const std::unique_ptr<TFormPrincipal> form = shownWindow();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->size(), QSize(750, 531));
    // No system frame or caption around the design.
    QCOMPARE(form->frameGeometry().size(), QSize(750, 531));
}

void TestWindowsLayout::noOverlapAndEveryTextFits_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("PDV") << u"tabPDV"_s;
    QTest::newRow("API") << u"tabAPI"_s;
    QTest::newRow("Data Base") << u"tabDataBase"_s;
}

void TestWindowsLayout::noOverlapAndEveryTextFits()
{
    QFETCH(QString, page);
    const std::unique_ptr<TFormPrincipal> form = shownWindow();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->FormCreate(); // the printer models fill their list
    form->LabelTitulo->setText(form->windowTitle());
    showPage(form.get(), pageNamed(form.get(), page));
    const QStringList covered = overlaps(form.get());
    QVERIFY2(covered.isEmpty(), qPrintable(covered.join(QLatin1String("; "))));
    const QStringList cut = misfits(form.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("; "))));
}

QTEST_MAIN(TestWindowsLayout)
#include "tst_windowslayout.moc"
