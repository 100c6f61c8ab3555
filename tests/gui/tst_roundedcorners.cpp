/*
 * Checks TUtil::ArredondaComponentes on widgets placed in a host window. The mask it sets must cut
 * the four corners and keep the centre and edge midpoints. It must follow later resizes and leave
 * the contents rectangle and every unmasked pixel unchanged. For text editors, each call must also
 * move the viewport 5 pixels further in. Host builds the control from a class name, verifyRounded
 * holds the mask checks shared by the tests, and outlined gives the mask's extent, one pixel short
 * of the control each way. cleanup requires that no top-level widget outlives its Host.
 */
#include "MyUtil.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

using namespace Qt::StringLiterals;

// QtTest runs each private slot as a test, calling a slot's _data function first to build the rows
// it is run once for.
class TestRoundedCorners : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void cutsCorners_data();
    void cutsCorners();
    void followsResize();
    void onlyOutlineChanges_data();
    void onlyOutlineChanges();
    void movesTextArea_data();
    void movesTextArea();
};

namespace {

// Controls are rounded inside a window, as the dialogs do it; the host is
// shown so that resizes are delivered at once.
struct Host
{
    // Held by value and parent of the control, so both are destroyed when the Host goes out of
    // scope; cleanup relies on that.
    QWidget window;
    // Child of window; a plain QWidget when the kind names none of the listed classes.
    QWidget *control = nullptr;

    explicit Host(const QString &kind, const QSize &size)
    {
        // The kind is matched as text, and any other name, "QWidget" included, falls back to a
        // bare QWidget.
        if (kind == QLatin1String("QLineEdit"))
            control = new QLineEdit(u"texto de teste"_s, &window);
        else if (kind == QLatin1String("QPushButton"))
            control = new QPushButton(u"OK"_s, &window);
        else if (kind == QLatin1String("QLabel"))
            control = new QLabel(u"Dica"_s, &window);
        else if (kind == QLatin1String("QFrame")) {
            auto *frame = new QFrame(&window);
            // Gives the frame a painted raised border, so onlyOutlineChanges also compares a
            // control whose edges are drawn.
            frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
            control = frame;
        } else if (kind == QLatin1String("QPlainTextEdit"))
            control = new QPlainTextEdit(u"linha"_s, &window);
        else if (kind == QLatin1String("QTextEdit"))
            control = new QTextEdit(u"linha"_s, &window);
        else
            control = new QWidget(&window);
        // Placed at 10,10 in a 400 x 200 window, so every size used here (up to 300 x 80) fits
        // inside it.
        control->setGeometry(QRect(QPoint(10, 10), size));
        window.resize(400, 200);
    }

    bool show()
    {
        window.show();
        // Callers wrap this in QVERIFY, so a test stops if the window is never exposed.
        return QTest::qWaitForWindowExposed(&window);
    }
};

// The outline covers the control but its last column and row (the right and
// bottom edges of a rounded-rectangle region are exclusive).
QSize outlined(const QSize &control)
{
    // Example: a 142 x 32 control gives 141 x 31, the region from 0,0 to 140,30.
    return control - QSize(1, 1);
}

// Corner pixels are cut, the centre and the middle of every edge stay.
void verifyRounded(const QRegion &mask, const QSize &control)
{
    const QSize size = outlined(control);
    const int w = size.width();
    const int h = size.height();
    QVERIFY2(!mask.isEmpty(), "no mask was set");
    // For a 142 x 32 control the mask must span exactly QRect(0, 0, 141, 31), starting at the
    // control's origin.
    QCOMPARE(mask.boundingRect(), QRect(QPoint(0, 0), size));
    // The control's last column lies outside the outline and must hold no mask pixel; the next
    // check does the same for the last row.
    QVERIFY((mask & QRect(control.width() - 1, 0, 1, control.height())).isEmpty());
    QVERIFY((mask & QRect(0, control.height() - 1, control.width(), 1)).isEmpty());
    // Corners are taken on the outline: for 141 x 31 they are 0,0, 140,0, 0,30 and 140,30.
    for (const QPoint corner : { QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1) })
        QVERIFY2(!mask.contains(corner), qPrintable(u"corner %1,%2 is inside"_s.arg(corner.x()).arg(corner.y())));
    // For 141 x 31 the kept points include the centre 70,15, the top midpoint 70,0 and the right
    // midpoint 140,15.
    for (const QPoint kept :
        { QPoint(w / 2, h / 2), QPoint(w / 2, 0), QPoint(w / 2, h - 1), QPoint(0, h / 2), QPoint(w - 1, h / 2) })
        QVERIFY2(mask.contains(kept), qPrintable(u"%1,%2 is cut"_s.arg(kept.x()).arg(kept.y())));
}

} // namespace

void TestRoundedCorners::cleanup()
{
    // Runs after every row of every test; any top-level widget left means a Host or its window was
    // not destroyed.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestRoundedCorners::cutsCorners_data()
{
    QTest::addColumn<QSize>("size");
    // The ellipse is 20 x 20: a 3-pixel square at each corner lies outside it.
    QTest::addColumn<int>("cutSquare");
    QTest::newRow("ok-panel") << QSize(142, 32) << 3;
    QTest::newRow("square") << QSize(100, 100) << 3;
    // Smaller than the ellipse: the ellipse shrinks to the control.
    QTest::newRow("small") << QSize(16, 12) << 2;
}

void TestRoundedCorners::cutsCorners()
{
    QFETCH(QSize, size);
    QFETCH(int, cutSquare);
    // The host is not shown: the mask is read straight after the call, with no event processing.
    Host host(u"QWidget"_s, size);
    TUtil::ArredondaComponentes(host.control);
    const QRegion mask = host.control->mask();
    verifyRounded(mask, size);
    // From here on size is the outline, so for 142 x 32 the bottom-right square is QRect(138, 28,
    // 3, 3).
    size = outlined(size);
    const QRect corners[] = {
        QRect(0, 0, cutSquare, cutSquare),
        QRect(size.width() - cutSquare, 0, cutSquare, cutSquare),
        QRect(0, size.height() - cutSquare, cutSquare, cutSquare),
        QRect(size.width() - cutSquare, size.height() - cutSquare, cutSquare, cutSquare),
    };
    for (const QRect &corner : corners)
        QVERIFY2((mask & corner).isEmpty(),
            qPrintable(u"corner square at %1,%2 is not cut"_s.arg(corner.x()).arg(corner.y())));
    // Past the corner ellipse the edge rows and columns are whole again.
    const int w = size.width();
    const int h = size.height();
    // Only when the outline exceeds 20 both ways, so the run from 10 of length w - 20 is not
    // empty; 142 x 32 checks the top row from x 10 to 130, while the small row skips this.
    if (w > 20 && h > 20) {
        QVERIFY(mask.contains(QRect(10, 0, w - 20, 1)));
        QVERIFY(mask.contains(QRect(10, h - 1, w - 20, 1)));
        QVERIFY(mask.contains(QRect(0, 10, 1, h - 20)));
        QVERIFY(mask.contains(QRect(w - 1, 10, 1, h - 20)));
    }
}

void TestRoundedCorners::followsResize()
{
    Host host(u"QWidget"_s, QSize(142, 32));
    QVERIFY(host.show());
    TUtil::ArredondaComponentes(host.control);
    TUtil::ArredondaComponentes(host.control); // a second call must not disturb the first
    // Growing and then shrinking below the first size: the mask must be rebuilt from each new
    // size, giving outlines of 299 x 79 and 59 x 39.
    host.control->resize(300, 80);
    verifyRounded(host.control->mask(), QSize(300, 80));
    host.control->resize(60, 40);
    verifyRounded(host.control->mask(), QSize(60, 40));
}

void TestRoundedCorners::onlyOutlineChanges_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("line edit") << u"QLineEdit"_s;
    QTest::newRow("button") << u"QPushButton"_s;
    QTest::newRow("label") << u"QLabel"_s;
    QTest::newRow("raised frame") << u"QFrame"_s;
    QTest::newRow("plain widget") << u"QWidget"_s;
}

void TestRoundedCorners::onlyOutlineChanges()
{
    QFETCH(QString, kind);
    Host host(kind, QSize(142, 32));
    QVERIFY(host.show());
    QWidget *control = host.control;
    // Grabbed before rounding; the loop at the end compares it pixel by pixel with the grab taken
    // after.
    const QImage before = control->grab().toImage();
    const QRect contentsBefore = control->contentsRect();

    TUtil::ArredondaComponentes(control);

    verifyRounded(control->mask(), QSize(142, 32));
    // Rounding must not add margins or change the frame, so the contents rectangle stays as it
    // was.
    QCOMPARE(control->contentsRect(), contentsBefore);
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        QCOMPARE(edit->textMargins(), QMargins());
    // Inside the outline every pixel is as it was.
    const QImage after = control->grab().toImage();
    // A different size would make the per-pixel comparison meaningless, so it is checked first.
    QCOMPARE(after.size(), before.size());
    const QRegion mask = control->mask();
    // Only pixels inside the mask must match; the cut corners and the last row and column may
    // differ.
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (mask.contains(QPoint(x, y)) && after.pixel(x, y) != before.pixel(x, y))
                QFAIL(qPrintable(u"pixel %1,%2 changed"_s.arg(x).arg(y)));
        }
    }
}

void TestRoundedCorners::movesTextArea_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("plain text edit") << u"QPlainTextEdit"_s;
    QTest::newRow("rich text edit") << u"QTextEdit"_s;
}

void TestRoundedCorners::movesTextArea()
{
    QFETCH(QString, kind);
    Host host(kind, QSize(200, 100));
    // Null for a control that is not a scroll area, as when the kind falls back to QWidget.
    auto *editor = qobject_cast<QAbstractScrollArea *>(host.control);
    QVERIFY2(editor, "not a scroll area");
    // Both bars are kept off so no scroll bar can appear and shift the viewport between the
    // measurements.
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QVERIFY(host.show());
    const QRect before = editor->viewport()->geometry();

    TUtil::ArredondaComponentes(editor);
    // One call moves each viewport edge 5 pixels in: a viewport at 1,1 sized 198 x 98 would become
    // 6,6 sized 188 x 88.
    QCOMPARE(editor->viewport()->geometry(), before.adjusted(5, 5, -5, -5));
    verifyRounded(editor->mask(), QSize(200, 100));

    // Each call moves the text area further in, and a resize keeps the inset.
    TUtil::ArredondaComponentes(editor);
    QCOMPARE(editor->viewport()->geometry(), before.adjusted(10, 10, -10, -10));
    editor->resize(240, 120);
    // Growing by 40 x 20 moves the right and bottom edges out by that much less the 10-pixel
    // inset, hence adjusted(10, 10, 30, 10).
    QCOMPARE(editor->viewport()->geometry(), before.adjusted(10, 10, 30, 10));
}

// QTEST_MAIN creates the application object the widgets need and runs the slots.
QTEST_MAIN(TestRoundedCorners)
#include "tst_roundedcorners.moc"
