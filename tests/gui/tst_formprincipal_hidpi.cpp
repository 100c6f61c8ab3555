/*
 * Checks the main window at screen scales 1.5 and 2. The scale cannot change once the application
 * has started, so the parent test runs this same executable again as a child process for each
 * scale. The child gets QT_SCALE_FACTOR and ChildVariable in its environment, and main sees
 * ChildVariable and runs TestFormPrincipalScaled. Each child exit code then decides whether the
 * parent's data row passes.
 */
#include "FormPrincipalFixture.h"

#include "Panel.h"

#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;

using namespace FormPrincipalFixture;

// The screen scale is fixed when the application starts, so each scale runs
// in a child process of this test.
static const char ChildVariable[] = "VELMO_TEST_SCALED_CHILD";

// The parent: it holds no window and only starts and judges child processes.
class TestFormPrincipalHiDpi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scaledWindow_data();
    void scaledWindow();
};

void TestFormPrincipalHiDpi::scaledWindow_data()
{
    QTest::addColumn<QString>("scale");
    QTest::newRow("1.5") << u"1.5"_s;
    QTest::newRow("2") << u"2"_s;
}

void TestFormPrincipalHiDpi::scaledWindow()
{
    QFETCH(QString, scale);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_SCALE_FACTOR makes Qt scale the child's whole interface; ChildVariable tells the child
    // which test to run and which scale to expect.
    env.insert(u"QT_SCALE_FACTOR"_s, scale);
    env.insert(QString::fromLatin1(ChildVariable), scale);
    child.setProcessEnvironment(env);
    // Merged channels put the child's test log in one stream, which is shown as the failure
    // message.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this very executable with no arguments, so the child runs all of its own tests.
    child.start(QCoreApplication::applicationFilePath(), {});
    // Gives the child up to 240000 ms, four minutes, to finish; a hung child fails the row.
    QVERIFY(child.waitForFinished(240000));
    const QByteArray output = child.readAll();
    // Fails the row if the child crashed or any of its tests failed.
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
}

// Runs inside the child, at the scale its parent chose.
class TestFormPrincipalScaled : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void scalesAsAWhole();
    void noOverlapAndEveryTextFits_data();
    void noOverlapAndEveryTextFits();

private:
    // Set from ChildVariable in initTestCase and compared with the ratio Qt reports.
    qreal m_scale = 1;
    std::unique_ptr<TFormPrincipal> m_form;
};

void TestFormPrincipalScaled::initTestCase()
{
    m_scale = qEnvironmentVariable(ChildVariable).toDouble();
    QVERIFY(m_scale > 1);
    m_form = shownWindow();
    // Confirms that QT_SCALE_FACTOR took effect, so the layout tests really run scaled.
    QCOMPARE(m_form->devicePixelRatio(), m_scale);
}

void TestFormPrincipalScaled::cleanupTestCase()
{
    // The window is destroyed while the QApplication built in main still exists.
    m_form.reset();
}

void TestFormPrincipalScaled::scalesAsAWhole()
{
    // Sizes stay in design pixels; the screen gets them multiplied.
    QCOMPARE(m_form->size(), QSize(750, 531));
    const QPixmap shot = m_form->grab();
    QCOMPARE(shot.devicePixelRatio(), m_scale);
    // The grabbed pixmap holds device pixels: 750 × 1.5 = 1125 and 531 × 1.5 = 796.5, which rounds
    // to 797.
    QCOMPARE(shot.size(), QSize(qRound(750 * m_scale), qRound(531 * m_scale)));
    // Child positions also stay in design pixels, so Panel2 sits at (3, 465) at any scale.
    QCOMPARE(m_form->Panel2->mapTo(m_form.get(), QPoint(0, 0)), QPoint(3, 465));
}

void TestFormPrincipalScaled::noOverlapAndEveryTextFits_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("PDV") << u"tabPDV"_s;
    QTest::newRow("API") << u"tabAPI"_s;
    QTest::newRow("Data Base") << u"tabDataBase"_s;
}

void TestFormPrincipalScaled::noOverlapAndEveryTextFits()
{
    QFETCH(QString, page);
    // Each tab page is brought up before checking, so the checks cover the widgets on that page.
    showPage(m_form.get(), pageNamed(m_form.get(), page));
    const QStringList covered = overlaps(m_form.get());
    // Each entry describes one problem found, and they are joined into a single failure message.
    QVERIFY2(covered.isEmpty(), qPrintable(covered.join(QLatin1String("; "))));
    const QStringList cut = misfits(m_form.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("; "))));
}

int main(int argc, char *argv[])
{
    // The variable is read before QApplication is built; the same process then runs either the
    // child's tests or the parent's.
    const bool child = qEnvironmentVariableIsSet(ChildVariable);
    QApplication app(argc, argv);
    if (child) {
        TestFormPrincipalScaled test;
        return QTest::qExec(&test, argc, argv);
    }
    TestFormPrincipalHiDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_formprincipal_hidpi.moc"
