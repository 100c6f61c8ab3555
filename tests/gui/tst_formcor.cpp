/*
 * Tests the colour dialog TFormCor: its fixed layout and look, that each new dialog opens at
 * opaque red, how the vCor text follows the embedded picker, what HtmlToColor converts, and how
 * modal runs end. The helpers in the unnamed namespace find children by object name, type into
 * editors and drive exec() from inside its own loop through whenModal. The global FormCor and the
 * application's top-level widgets are state shared by all tests, and cleanup checks both after
 * each one. initTestCase must run before any dialog is built, so that fonts, and with them
 * measured geometry, match.
 */
#include "ColorPicker.h"
#include "DialogGlobals.h"
#include "Fonts.h"
#include "ModalDriver.h"
#include "Screenshots.h"
#include "VelmoError.h"
#include "uFormCor.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

// Each test builds its own dialog and must destroy it before it returns; cleanup fails otherwise.
class TestFormCor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void layout_data();
    void layout();
    void look();
    void opensAtOpaqueRedEveryTime();
    void vCorFollowsThePicker_data();
    void vCorFollowsThePicker();
    void htmlToColor_data();
    void htmlToColor();
    void opacityAloneKeepsVCor_data();
    void opacityAloneKeepsVCor();
    void userChangesReachVCor();
    void modalResult_data();
    void modalResult();
    void keysNeitherCancelNorConfirm_data();
    void keysNeitherCancelNorConfirm();
    void screenshot();
};

namespace {

// How a modal run is ended: by the Confirmar button, by the Sair button, or by close() as the
// window system would end it.
enum class Ending { Confirmar, Sair, WindowClosed };

struct ModalRun
{
    // -2 lasts only until exec() returns and matches no result the checks expect.
    int result = -2;
    bool wasModal = false;
    bool stayedOpen = false;
};

// Runs the dialog with exec(); `act` works on it from inside its modal loop.
// A dialog that act leaves open is ended with -1 so no check can hang.
ModalRun runModal(TFormCor &dialog, const std::function<void(TFormCor &)> &act)
{
    ModalRun run;
    // whenModal is registered before exec() because exec() blocks; the callback gets whichever
    // widget is modal at that time.
    whenModal(&dialog, [&](QWidget *active) {
        auto *modal = qobject_cast<TFormCor *>(active);
        // The cast gives null when another widget is modal, and then act is skipped and wasModal
        // stays false.
        run.wasModal = modal == &dialog;
        if (modal)
            act(*modal);
        // If act left the dialog open, done(-1) ends exec() with -1, which fails every result
        // comparison instead of hanging.
        if (dialog.isVisible())
            dialog.done(-1);
    });
    run.result = dialog.exec();
    return run;
}

void click(TFormCor &dialog, const QString &buttonName)
{
    auto *button = dialog.findChild<QPushButton *>(buttonName);
    // QFAIL returns only from this helper; the failure is recorded, but the caller's later lines
    // still run.
    if (!button)
        QFAIL(qPrintable(u"no button "_s + buttonName));
    QTest::mouseClick(button, Qt::LeftButton);
}

TColorPicker *pickerOf(TFormCor &dialog)
{
    // Null when the dialog has no child named ColorSelect; callers check with QVERIFY2.
    return dialog.findChild<TColorPicker *>(u"ColorSelect"_s);
}

// The expected text worked out apart from the dialog: blue, green, red.
QString vCorOf(const QColor &colour)
{
    // Alpha is ignored and the top byte is always 00: red 0x12, green 0x34, blue 0x56 gives
    // "$00563412".
    return QString::asprintf("$00%02X%02X%02X", colour.blue(), colour.green(), colour.red());
}

void typeInto(QWidget *editor, const QString &text)
{
    editor->setFocus();
    // Ctrl+A selects the editor's current text, so the typed text replaces it instead of being
    // inserted.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
}

} // namespace

void TestFormCor::initTestCase()
{
    // The C locale makes numbers in the picker's editors parse and show alike on every machine;
    // the substitutes give the design faces fixed fonts.
    QLocale::setDefault(QLocale::c());
    installFontSubstitutes();
}

void TestFormCor::cleanup()
{
    // A leftover top-level widget, or a FormCor that is not null, means a dialog outlived its
    // test.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    QCOMPARE(FormCor, nullptr);
}

void TestFormCor::layout_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry");

    // Sizes fit edge to edge: the picker starts 3 pixels in, the bar starts at 3+342=345 and ends
    // at 393, which leaves 3 pixels to the height of 396.
    QTest::newRow("picker") << u"ColorSelect"_s << QString() << QRect(3, 3, 484, 342);
    QTest::newRow("bar") << u"Panel1"_s << QString() << QRect(3, 345, 484, 48);
    // Sair ends at 381+98=479, 5 pixels short of the bar's width of 484; Confirmar ends at
    // 273+98=371, 10 pixels left of Sair.
    QTest::newRow("Sair panel") << u"pnlBtnSair"_s << u"Panel1"_s << QRect(381, 5, 98, 38);
    QTest::newRow("Confirmar panel") << u"pnlBtnConfirma"_s << u"Panel1"_s << QRect(273, 5, 98, 38);
    QTest::newRow("Sair") << u"btnSair"_s << u"pnlBtnSair"_s << QRect(1, 1, 96, 36);
    QTest::newRow("Confirmar") << u"btnConfirma"_s << u"pnlBtnConfirma"_s << QRect(1, 1, 96, 36);
}

void TestFormCor::layout()
{
    QFETCH(QString, control);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);

    TFormCor dialog;
    auto *widget = dialog.findChild<QWidget *>(control);
    QVERIFY2(widget, qPrintable(control));
    // An empty parentName means the parent is the dialog itself, whose object name is expected to
    // be empty.
    QCOMPARE(widget->parentWidget()->objectName(), parentName);
    QCOMPARE(widget->geometry(), geometry);
}

void TestFormCor::look()
{
    TFormCor dialog;
    QCOMPARE(dialog.windowTitle(), u"Cor"_s);
    QCOMPARE(dialog.size(), QSize(490, 396));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(dialog.isModal());

    const struct
    {
        const char16_t *name;
        const char16_t *caption;
        QRgb panel;
    } buttons[] = { { u"btnSair", u"Sair", 0xFFFF0000 }, { u"btnConfirma", u"Confirmar", 0xFF008000 } };
    const QImage shot = dialog.grab().toImage();
    for (const auto &b : buttons) {
        auto *button = dialog.findChild<QPushButton *>(QString::fromUtf16(b.name));
        QVERIFY2(button, "button");
        QCOMPARE(button->text(), QString::fromUtf16(b.caption));
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QVERIFY(!button->autoDefault() && !button->isDefault());
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(button->font().pixelSize(), 13);
        QVERIFY(button->font().bold());
        QCOMPARE(button->palette().color(QPalette::ButtonText), QColor(Qt::white));
        // Inside the raised edge, clear of the caption, the panel's colour shows.
        const QPoint inside = button->mapTo(&dialog, QPoint(3, 3));
        // Sair's panel must be opaque red and Confirmar's opaque green.
        QCOMPARE(shot.pixel(inside), b.panel);
    }
    // The black background shows as the 3-pixel frame, and nowhere inside.
    for (const QPoint p : { QPoint(0, 0), QPoint(2, 200), QPoint(489, 395), QPoint(244, 394), QPoint(487, 100) })
        QVERIFY2(shot.pixel(p) == QRgb(0xFF000000), qPrintable(u"%1,%2"_s.arg(p.x()).arg(p.y())));
    QVERIFY(shot.pixel(QPoint(3, 3)) != QRgb(0xFF000000));
    QVERIFY(shot.pixel(QPoint(10, 350)) != QRgb(0xFF000000));
}

void TestFormCor::opensAtOpaqueRedEveryTime()
{
    // The second round proves that the blue chosen in the first round does not carry over.
    for (int round = 1; round <= 2; ++round) {
        auto *dialog = new TFormCor;
        FormCor = dialog;
        TColorPicker *picker = pickerOf(*dialog);
        QVERIFY2(picker, "ColorSelect");
        QCOMPARE(picker->color().rgba(), QRgb(0xFFFF0000));
        // Opaque red reads as "$000000FF" because vCor puts blue first and red last.
        QCOMPARE(dialog->vCor, u"$000000FF"_s);

        QSignalSpy spy(picker, &TColorPicker::colorChanged);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // Showing the dialog must not make the picker emit colorChanged.
        QCOMPARE(spy.size(), 0);

        // A colour chosen now must not carry over into the next dialog.
        picker->setColor(QColor::fromRgba(0xFF0000FF));
        QCOMPARE(dialog->vCor, u"$00FF0000"_s);
        delete dialog;
        QVERIFY2(FormCor == nullptr, "the global outlived its dialog");
    }
}

void TestFormCor::vCorFollowsThePicker_data()
{
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QString>("vCor");

    QTest::newRow("opaque red") << QRgb(0xFFFF0000) << u"$000000FF"_s;
    QTest::newRow("opaque white") << QRgb(0xFFFFFFFF) << u"$00FFFFFF"_s;
    QTest::newRow("opaque black") << QRgb(0xFF000000) << u"$00000000"_s;
    QTest::newRow("$FF123456") << QRgb(0xFF123456) << u"$00563412"_s;
    // Alpha is dropped: half opaque and fully transparent colours give the same text as their
    // opaque RGB.
    QTest::newRow("$80123456, half opaque") << QRgb(0x80123456) << u"$00563412"_s;
    QTest::newRow("pure blue") << QRgb(0xFF0000FF) << u"$00FF0000"_s;
    QTest::newRow("pure green") << QRgb(0xFF00FF00) << u"$0000FF00"_s;
    QTest::newRow("transparent") << QRgb(0x00ABCDEF) << u"$00EFCDAB"_s;
}

void TestFormCor::vCorFollowsThePicker()
{
    QFETCH(QRgb, colour);
    QFETCH(QString, vCor);

    TFormCor dialog;
    TColorPicker *picker = pickerOf(dialog);
    QVERIFY2(picker, "ColorSelect");
    // Away first, so even opaque red arrives as a change.
    picker->setColor(QColor::fromRgba(0xFF010203));
    QCOMPARE(dialog.vCor, u"$00030201"_s);
    picker->setColor(QColor::fromRgba(colour));
    QCOMPARE(dialog.vCor, vCor);
}

void TestFormCor::htmlToColor_data()
{
    QTest::addColumn<QString>("color");
    QTest::addColumn<int>("value");

    // HtmlToColor reads "$AARRGGBB", drops alpha and returns 0xBBGGRR: "$FF123456" gives 0x563412.
    QTest::newRow("opaque red") << u"$FFFF0000"_s << 0x0000FF;
    QTest::newRow("opaque white") << u"$FFFFFFFF"_s << 0xFFFFFF;
    QTest::newRow("opaque black") << u"$FF000000"_s << 0;
    QTest::newRow("$FF123456") << u"$FF123456"_s << 0x563412;
    QTest::newRow("$80123456") << u"$80123456"_s << 0x563412;
    QTest::newRow("transparent blue") << u"$000000FF"_s << 0xFF0000;
}

void TestFormCor::htmlToColor()
{
    QFETCH(QString, color);
    QFETCH(int, value);

    TFormCor dialog;
    QCOMPARE(dialog.HtmlToColor(color), value);
    // Text that is no colour text fails as the integer conversion does.
    QVERIFY_THROWS_EXCEPTION(VelmoError, dialog.HtmlToColor(u"$FF"_s));
    QVERIFY_THROWS_EXCEPTION(VelmoError, dialog.HtmlToColor(u"$FF12345G"_s));
}

void TestFormCor::opacityAloneKeepsVCor_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed"); // empty: a key on the slider

    QTest::newRow("opacity editor") << u"opacitySpinBox"_s << u"128"_s;
    QTest::newRow("html editor") << u"htmlLineEdit"_s << u"#80123456"_s;
    // PageDown moves the slider by its page step and so lowers the opacity.
    QTest::newRow("opacity slider") << u"opacitySlider"_s << QString();
}

void TestFormCor::opacityAloneKeepsVCor()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);

    TFormCor dialog;
    TColorPicker *picker = pickerOf(dialog);
    QVERIFY2(picker, "ColorSelect");
    picker->setColor(QColor::fromRgba(0xFF123456));
    QCOMPARE(dialog.vCor, u"$00563412"_s);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    auto *target = picker->findChild<QWidget *>(control);
    QVERIFY2(target, qPrintable(control));
    QSignalSpy spy(picker, &TColorPicker::colorChanged);
    if (typed.isEmpty())
        QTest::keyClick(target, Qt::Key_PageDown);
    else
        typeInto(target, typed);
    // The change must be signalled and must lower alpha, while RGB and vCor stay at 0x123456 and
    // its text.
    QVERIFY(!spy.isEmpty());
    QVERIFY(picker->color().alpha() < 255);
    QCOMPARE(picker->color().rgb(), QRgb(0xFF123456));
    QCOMPARE(dialog.vCor, u"$00563412"_s);
}

void TestFormCor::userChangesReachVCor()
{
    TFormCor dialog;
    TColorPicker *picker = pickerOf(dialog);
    QVERIFY2(picker, "ColorSelect");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *gamut = picker->findChild<QWidget *>(u"gamutArea"_s);
    auto *html = picker->findChild<QLineEdit *>(u"htmlLineEdit"_s);
    QVERIFY2(gamut && html, "gamutArea and htmlLineEdit");

    // A drag along the top edge, from red to the middle: cyan's hue.
    QSignalSpy spy(picker, &TColorPicker::colorChanged);
    QTest::mousePress(gamut, Qt::LeftButton, {}, QPoint(1, 1)); // (0, 0) would mean the centre to QTest
    // The move halfway along makes sure at least two colour changes are signalled during the drag.
    QTest::mouseMove(gamut, QPoint(gamut->width() / 4, 1));
    QTest::mouseMove(gamut, QPoint(gamut->width() / 2, 1));
    QTest::mouseRelease(gamut, Qt::LeftButton, {}, QPoint(gamut->width() / 2, 1));
    QVERIFY(spy.size() >= 2);
    const QColor dragged = picker->color();
    // Half the width along the top edge should give hue 180; 2 degrees are allowed for pixel
    // rounding.
    QVERIFY2(qAbs(dragged.hslHue() - 180) <= 2, qPrintable(dragged.name()));
    QCOMPARE(dialog.vCor, vCorOf(dragged));
    QVERIFY(dialog.vCor != u"$000000FF"_s);

    // Typed "#00FF00" leaves green in the middle byte of vCor.
    typeInto(html, u"#00FF00"_s);
    QCOMPARE(dialog.vCor, u"$0000FF00"_s);
}

void TestFormCor::modalResult_data()
{
    QTest::addColumn<int>("ending");
    QTest::addColumn<QRgb>("chosen"); // 0: no change
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("vCor");

    QTest::newRow("Confirmar at once") << int(Ending::Confirmar) << QRgb(0) << int(QDialog::Accepted) << u"$000000FF"_s;
    QTest::newRow("Confirmar after blue")
        << int(Ending::Confirmar) << QRgb(0xFF0000FF) << int(QDialog::Accepted) << u"$00FF0000"_s;
    // Sair and a window close both make exec() return 2, and vCor keeps the colour chosen even
    // though nothing was confirmed.
    QTest::newRow("Sair after changes") << int(Ending::Sair) << QRgb(0xFF123456) << 2 << u"$00563412"_s;
    QTest::newRow("closed by the window system")
        << int(Ending::WindowClosed) << QRgb(0xFF00FF00) << 2 << u"$0000FF00"_s;
}

void TestFormCor::modalResult()
{
    QFETCH(int, ending);
    QFETCH(QRgb, chosen);
    QFETCH(int, result);
    QFETCH(QString, vCor);

    TFormCor dialog;
    const ModalRun run = runModal(dialog, [&](TFormCor &modal) {
        // chosen 0 skips setColor, so vCor stays at opaque red's "$000000FF".
        if (chosen)
            pickerOf(modal)->setColor(QColor::fromRgba(chosen));
        switch (Ending(ending)) {
        case Ending::Confirmar:
            click(modal, u"btnConfirma"_s);
            break;
        case Ending::Sair:
            click(modal, u"btnSair"_s);
            break;
        case Ending::WindowClosed:
            modal.close();
            break;
        }
    });
    QVERIFY(run.wasModal);
    QCOMPARE(run.result, result);
    QCOMPARE(dialog.vCor, vCor);
    // exec() must leave the dialog hidden once it returns.
    QVERIFY(!dialog.isVisible());
}

void TestFormCor::keysNeitherCancelNorConfirm_data()
{
    QTest::addColumn<QString>("focused"); // empty: the dialog itself
    QTest::addColumn<int>("key");

    // An empty name targets the dialog itself; three places times three keys make nine rows.
    for (const auto &[focused, place] : { std::pair{ u""_s, "dialog" }, std::pair{ u"htmlLineEdit"_s, "html editor" },
             std::pair{ u"redSpinBox"_s, "red editor" } }) {
        QTest::addRow("Escape in %s", place) << focused << int(Qt::Key_Escape);
        QTest::addRow("Return in %s", place) << focused << int(Qt::Key_Return);
        QTest::addRow("Enter in %s", place) << focused << int(Qt::Key_Enter);
    }
}

void TestFormCor::keysNeitherCancelNorConfirm()
{
    QFETCH(QString, focused);
    QFETCH(int, key);

    TFormCor dialog;
    bool openAfterKey = false;
    const ModalRun run = runModal(dialog, [&](TFormCor &modal) {
        QWidget *target = focused.isEmpty() ? &modal : modal.findChild<QWidget *>(focused);
        // A missing child leaves openAfterKey false and the dialog open, so runModal ends it with
        // -1 and both checks fail.
        if (!target)
            return;
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        // Read before Sair is clicked, this shows whether the key alone closed the dialog.
        openAfterKey = modal.isVisible();
        if (openAfterKey)
            click(modal, u"btnSair"_s);
    });
    QVERIFY(run.wasModal);
    QVERIFY(openAfterKey);
    // Result 2 shows that the Sair click, not the key, ended exec().
    QCOMPARE(run.result, 2);
}

void TestFormCor::screenshot()
{
    const QString file = screenshotPath(u"cor.png"_s);
    // screenshotPath gives an empty path when the directory variable named in the skip message is
    // unset, and the test then writes nothing.
    if (file.isEmpty())
        QSKIP("set VELMO_SCREENSHOT_DIR to write cor.png there");
    TFormCor dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.grab().save(file));
}

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFormCor)
#include "tst_formcor.moc"
