/*
 * Drives a TColorPicker through its setColor and color calls, its colorChanged signal and its
 * named child editors, sliders and gamut area. Every way of editing the colour must land on the
 * same ARGB value, and colorChanged must be emitted only when that value really changes. Each test
 * builds its own picker on the stack, so cleanup can require that no top-level widget outlives a
 * test. A QSignalSpy is attached after the starting colour is set, so it records only what the
 * action under test causes. Editors are found by object name, so renaming one in the picker breaks
 * these tests.
 */
#include "ColorPicker.h"
#include "Fonts.h"

#include <QAbstractSlider>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

using namespace Qt::StringLiterals;

// One slot per behaviour; QTest runs each slot once per row of the _data slot of the same name.
class TestColorPicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void setColorReportsOnlyChanges_data();
    void setColorReportsOnlyChanges();
    void editorsShowTheColour_data();
    void editorsShowTheColour();
    void typingInAnEditor_data();
    void typingInAnEditor();
    void htmlEditorIsNotRewrittenWhileTyping();
    void slidersByKeyboard_data();
    void slidersByKeyboard();
    void gamutByKeyboardAndMouse();
    void hueSurvivesBlackWhiteAndGrey();
    void everyControlIsNamedAndLabelled_data();
    void everyControlIsNamedAndLabelled();
};

namespace {

// Selects what the editor holds and types over it, as a user would.
void typeInto(QWidget *editor, const QString &text)
{
    // Focus comes first so the editor is in the state a user's typing would leave it in; Ctrl+A
    // selects the whole text so the typed characters replace it rather than append to it.
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
}

QRgb rgbaOf(const QSignalSpy &spy, qsizetype i)
{
    // The first argument of emission i, read as a QColor and flattened to ARGB so it can be
    // compared with a QRgb row value.
    return spy.at(i).at(0).value<QColor>().rgba();
}

// No report may repeat the colour held before it.
bool everyReportIsAChange(const QSignalSpy &spy, QRgb start)
{
    // Example: from red 0xFFFF0000, the reports blue then red pass, while red then red fail, and
    // so does a first report of red itself.
    QRgb previous = start;
    for (qsizetype i = 0; i < spy.size(); ++i) {
        if (rgbaOf(spy, i) == previous)
            return false;
        previous = rgbaOf(spy, i);
    }
    return true;
}

} // namespace

void TestColorPicker::initTestCase()
{
    // The C locale keeps the spin boxes' number text and parsing independent of the machine's
    // settings.
    QLocale::setDefault(QLocale::c());
    installFontSubstitutes();
}

void TestColorPicker::cleanup()
{
    // Every picker is a stack object destroyed at the end of its test, so any top-level widget
    // still alive here was leaked by the test and would be seen by later ones.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestColorPicker::setColorReportsOnlyChanges_data()
{
    QTest::addColumn<QColor>("set");
    QTest::addColumn<int>("reports");
    // held is the ARGB the picker must hold afterwards. HSV red converts to the same ARGB and an
    // invalid QColor is ignored, so neither reports; a change of alpha alone does count as a
    // change.
    QTest::addColumn<QRgb>("held");

    const QRgb red = 0xFFFF0000;
    QTest::newRow("same colour") << QColor::fromRgba(red) << 0 << red;
    QTest::newRow("same colour given as HSV") << QColor::fromHsv(0, 255, 255) << 0 << red;
    QTest::newRow("invalid colour") << QColor() << 0 << red;
    QTest::newRow("other colour") << QColor::fromRgba(0xFF0000FF) << 1 << QRgb(0xFF0000FF);
    QTest::newRow("opacity only") << QColor::fromRgba(0x80FF0000) << 1 << QRgb(0x80FF0000);
    QTest::newRow("transparent black") << QColor::fromRgba(0) << 1 << QRgb(0);
}

void TestColorPicker::setColorReportsOnlyChanges()
{
    QFETCH(QColor, set);
    QFETCH(int, reports);
    QFETCH(QRgb, held);

    TColorPicker picker;
    // The start colour is set before the spy exists, so only the call under test is counted.
    picker.setColor(QColor::fromRgba(0xFFFF0000));
    QSignalSpy spy(&picker, &TColorPicker::colorChanged);
    picker.setColor(set);
    QCOMPARE(spy.size(), reports);
    QCOMPARE(picker.color().rgba(), held);
    if (reports)
        QCOMPARE(rgbaOf(spy, 0), held);
    // Setting it again is no change.
    picker.setColor(set);
    QCOMPARE(spy.size(), reports);
}

void TestColorPicker::editorsShowTheColour_data()
{
    QTest::addColumn<QRgb>("colour");
    // The seven spin boxes in order red, green, blue, hue, saturation, lightness, opacity: hue in
    // degrees, saturation and lightness in percent, channels and opacity 0 to 255.
    QTest::addColumn<QList<int>>("rgbhsla");
    // The HTML notation puts alpha in front only when the colour is not fully opaque: 0x80123456
    // gives #80123456, but 0xFF123456 gives #123456.
    QTest::addColumn<QString>("html");

    // $123456: hue 210 degrees, saturation 68/104, lightness 52/255.
    QTest::newRow("opaque") << QRgb(0xFF123456) << QList<int>{ 0x12, 0x34, 0x56, 210, 65, 20, 255 } << u"#123456"_s;
    QTest::newRow("half opaque") << QRgb(0x80123456) << QList<int>{ 0x12, 0x34, 0x56, 210, 65, 20, 128 }
                                 << u"#80123456"_s;
    QTest::newRow("opaque white") << QRgb(0xFFFFFFFF) << QList<int>{ 255, 255, 255, 0, 100, 100, 255 } << u"#FFFFFF"_s;
    // Fully transparent red still shows its channels and hue; only opacity drops to 0, and the
    // HTML name keeps the 00 in front.
    QTest::newRow("transparent red") << QRgb(0x00FF0000) << QList<int>{ 255, 0, 0, 0, 100, 50, 0 } << u"#00FF0000"_s;
}

void TestColorPicker::editorsShowTheColour()
{
    QFETCH(QRgb, colour);
    QFETCH(QList<int>, rgbhsla);
    QFETCH(QString, html);

    TColorPicker picker;
    picker.setColor(QColor::fromRgba(colour));
    const char *const names[] = { "redSpinBox", "greenSpinBox", "blueSpinBox", "hueSpinBox", "saturationSpinBox",
        "lightnessSpinBox", "opacitySpinBox" };
    for (int i = 0; i < 7; ++i) {
        auto *editor = picker.findChild<QSpinBox *>(QLatin1StringView(names[i]));
        QVERIFY2(editor, names[i]);
        QVERIFY2(editor->value() == rgbhsla.at(i),
            qPrintable(u"%1 shows %2"_s.arg(QLatin1StringView(names[i])).arg(editor->value())));
    }
    auto *htmlEditor = picker.findChild<QLineEdit *>(u"htmlLineEdit"_s);
    QVERIFY2(htmlEditor, "htmlLineEdit");
    QCOMPARE(htmlEditor->text(), html);
    // The static htmlName, given only the QRgb, must produce the same text the editor shows.
    QCOMPARE(TColorPicker::htmlName(colour), html);
    auto *lightness = picker.findChild<QAbstractSlider *>(u"lightnessSlider"_s);
    auto *opacity = picker.findChild<QAbstractSlider *>(u"opacitySlider"_s);
    QVERIFY2(lightness && opacity, "sliders");
    // The sliders use the same scales as their spin boxes: lightness in percent, opacity 0 to 255.
    QCOMPARE(lightness->value(), rgbhsla.at(5));
    QCOMPARE(opacity->value(), rgbhsla.at(6));
}

void TestColorPicker::typingInAnEditor_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QRgb>("expected");

    // Every row starts from opaque red.
    QTest::newRow("red") << u"redSpinBox"_s << u"18"_s << QRgb(0xFF120000);
    QTest::newRow("green") << u"greenSpinBox"_s << u"52"_s << QRgb(0xFFFF3400);
    QTest::newRow("blue") << u"blueSpinBox"_s << u"86"_s << QRgb(0xFFFF0056);
    QTest::newRow("opacity") << u"opacitySpinBox"_s << u"128"_s << QRgb(0x80FF0000);
    QTest::newRow("hue 120 is green") << u"hueSpinBox"_s << u"120"_s << QRgb(0xFF00FF00);
    QTest::newRow("hue 240 is blue") << u"hueSpinBox"_s << u"240"_s << QRgb(0xFF0000FF);
    // At hue 0 and lightness 50 %, saturation 50 % puts the top channel at 0.75·255 = 191 (0xBF)
    // and the others at 0.25·255 = 64 (0x40).
    QTest::newRow("half saturation") << u"saturationSpinBox"_s << u"50"_s << QRgb(0xFFBF4040);
    QTest::newRow("full lightness") << u"lightnessSpinBox"_s << u"100"_s << QRgb(0xFFFFFFFF);
    QTest::newRow("no lightness") << u"lightnessSpinBox"_s << u"0"_s << QRgb(0xFF000000);
    QTest::newRow("html opaque") << u"htmlLineEdit"_s << u"#00FF00"_s << QRgb(0xFF00FF00);
    QTest::newRow("html with opacity, lower case") << u"htmlLineEdit"_s << u"#8000ff00"_s << QRgb(0x8000FF00);
    QTest::newRow("html without #") << u"htmlLineEdit"_s << u"123456"_s << QRgb(0xFF123456);
    // G is not a hex digit, so the text never applies; the colour stays red and nothing is
    // reported.
    QTest::newRow("html letters are refused") << u"htmlLineEdit"_s << u"#GG0000"_s << QRgb(0xFFFF0000);
}

void TestColorPicker::typingInAnEditor()
{
    QFETCH(QString, editor);
    QFETCH(QString, typed);
    QFETCH(QRgb, expected);

    TColorPicker picker;
    picker.setColor(QColor::fromRgba(0xFFFF0000));
    // The picker is shown so the key events reach editors that are on screen.
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    auto *target = picker.findChild<QWidget *>(editor);
    QVERIFY2(target, qPrintable(editor));

    QSignalSpy spy(&picker, &TColorPicker::colorChanged);
    typeInto(target, typed);
    QCOMPARE(picker.color().rgba(), expected);
    // A row whose expected value is the start colour is a refused input, so nothing may be
    // reported. Otherwise typing several characters can report intermediate colours ("1" then
    // "18"), so only the last report is pinned, and none may repeat the one before it.
    if (expected == 0xFFFF0000) {
        QCOMPARE(spy.size(), 0);
    } else {
        QVERIFY(!spy.isEmpty());
        QCOMPARE(rgbaOf(spy, spy.size() - 1), expected);
        QVERIFY(everyReportIsAChange(spy, 0xFFFF0000));
    }

    // The other editors follow.
    const QColor held = QColor::fromRgba(expected);
    QCOMPARE(picker.findChild<QSpinBox *>(u"redSpinBox"_s)->value(), held.red());
    QCOMPARE(picker.findChild<QSpinBox *>(u"blueSpinBox"_s)->value(), held.blue());
    QCOMPARE(picker.findChild<QSpinBox *>(u"opacitySpinBox"_s)->value(), held.alpha());
    QCOMPARE(picker.findChild<QAbstractSlider *>(u"opacitySlider"_s)->value(), held.alpha());
    // The HTML editor keeps the user's spelling (lower case, no #) until editing ends, so only the
    // other editors are compared with htmlName here.
    if (editor != u"htmlLineEdit")
        QCOMPARE(picker.findChild<QLineEdit *>(u"htmlLineEdit"_s)->text(), TColorPicker::htmlName(expected));
}

void TestColorPicker::htmlEditorIsNotRewrittenWhileTyping()
{
    TColorPicker picker;
    picker.setColor(QColor::fromRgba(0xFFFF0000));
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    auto *html = picker.findChild<QLineEdit *>(u"htmlLineEdit"_s);
    QVERIFY2(html, "htmlLineEdit");

    QSignalSpy spy(&picker, &TColorPicker::colorChanged);
    typeInto(html, u"#00ff00"_s);
    // While the user types, text and cursor stay exactly as typed; the editor is not reformatted
    // under the cursor.
    QCOMPARE(html->text(), u"#00ff00"_s);
    QCOMPARE(html->cursorPosition(), 7);
    QCOMPARE(spy.size(), 1); // the incomplete texts before it apply nothing

    // Return ends the edit, and only then is the text rewritten in the picker's upper-case form.
    QTest::keyClick(html, Qt::Key_Return);
    QCOMPARE(html->text(), u"#00FF00"_s);

    // An unfinished notation is dropped when the editor is left.
    typeInto(html, u"#12"_s);
    QTest::keyClick(html, Qt::Key_Return);
    QCOMPARE(html->text(), u"#00FF00"_s);
    QCOMPARE(spy.size(), 1);
}

void TestColorPicker::slidersByKeyboard_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("key");
    QTest::addColumn<QRgb>("expected");

    // From opaque red, lightness 50 %.
    QTest::newRow("lighter") << u"lightnessSlider"_s << int(Qt::Key_Up) << QRgb(0xFFFF0505);
    // One key moves lightness by 1 %. At 51 % the low channels rise to 0.02·255 ≈ 5 (0x05); at 49
    // % red falls to 0.98·255 ≈ 250 (0xFA).
    QTest::newRow("darker") << u"lightnessSlider"_s << int(Qt::Key_Down) << QRgb(0xFFFA0000);
    QTest::newRow("white") << u"lightnessSlider"_s << int(Qt::Key_End) << QRgb(0xFFFFFFFF);
    QTest::newRow("black") << u"lightnessSlider"_s << int(Qt::Key_Home) << QRgb(0xFF000000);
    QTest::newRow("less opaque") << u"opacitySlider"_s << int(Qt::Key_Down) << QRgb(0xFEFF0000);
    // PageDown moves opacity by 16 (0xFF to 0xEF); a single arrow moves it by 1.
    QTest::newRow("page less opaque") << u"opacitySlider"_s << int(Qt::Key_PageDown) << QRgb(0xEFFF0000);
    QTest::newRow("transparent") << u"opacitySlider"_s << int(Qt::Key_Home) << QRgb(0x00FF0000);
}

void TestColorPicker::slidersByKeyboard()
{
    QFETCH(QString, slider);
    QFETCH(int, key);
    QFETCH(QRgb, expected);

    TColorPicker picker;
    picker.setColor(QColor::fromRgba(0xFFFF0000));
    auto *target = picker.findChild<QAbstractSlider *>(slider);
    QVERIFY2(target, qPrintable(slider));
    QSignalSpy spy(&picker, &TColorPicker::colorChanged);
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(picker.color().rgba(), expected);
    QCOMPARE(spy.size(), 1);
    // At the end of its range a further key changes nothing and reports nothing.
    if (key == Qt::Key_Home || key == Qt::Key_End) {
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(spy.size(), 1);
    }
}

void TestColorPicker::gamutByKeyboardAndMouse()
{
    TColorPicker picker;
    picker.setColor(QColor::fromRgba(0xFFFF0000));
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    auto *gamut = picker.findChild<QWidget *>(u"gamutArea"_s);
    QVERIFY2(gamut, "gamutArea");
    auto *hue = picker.findChild<QSpinBox *>(u"hueSpinBox"_s);
    auto *saturation = picker.findChild<QSpinBox *>(u"saturationSpinBox"_s);
    QVERIFY2(hue && saturation, "hue and saturation editors");
    QSignalSpy spy(&picker, &TColorPicker::colorChanged);

    // Right moves the hue by one degree; hue 1 at full saturation and lightness 50 % gives green
    // 255·1/60 ≈ 4 (0x04).
    QTest::keyClick(gamut, Qt::Key_Right);
    QCOMPARE(hue->value(), 1);
    QCOMPARE(picker.color().rgba(), QRgb(0xFFFF0400));
    // Shift+Down lowers saturation by 10, from 100 to 90; one report per key.
    QTest::keyClick(gamut, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(saturation->value(), 90);
    QCOMPARE(spy.size(), 2);

    // Dragging from the top left to the middle of the bottom edge: cyan's
    // hue, no saturation at the end; the reports follow the drag.
    const int w = gamut->width();
    const int h = gamut->height();
    const QRgb before = picker.color().rgba();
    spy.clear();
    QTest::mousePress(gamut, Qt::LeftButton, {}, QPoint(1, 1)); // (0, 0) would mean the centre to QTest
    // The press alone already applies a colour: the top left is hue 0 at full saturation, opaque
    // red again.
    QCOMPARE(picker.color().rgba(), QRgb(0xFFFF0000));
    QTest::mouseMove(gamut, QPoint(w / 2, h / 2));
    QTest::mouseMove(gamut, QPoint(w / 2, h + 40)); // beyond the edge: clamped
    QTest::mouseRelease(gamut, Qt::LeftButton, {}, QPoint(w / 2, h + 40));
    // Half the width is half the hue circle, 180 degrees, give or take the rounding of the pixel
    // position.
    QVERIFY2(qAbs(hue->value() - 180) <= 2, qPrintable(QString::number(hue->value())));
    QCOMPARE(saturation->value(), 0);
    // No saturation at lightness 50 % is mid grey 0x808080, whatever the hue.
    QCOMPARE(picker.color().rgba(), QRgb(0xFF808080));
    QVERIFY(spy.size() >= 2);
    QVERIFY(everyReportIsAChange(spy, before));
}

void TestColorPicker::hueSurvivesBlackWhiteAndGrey()
{
    TColorPicker picker;
    picker.setColor(QColor::fromRgba(0xFF123456));
    auto *lightness = picker.findChild<QAbstractSlider *>(u"lightnessSlider"_s);
    auto *hue = picker.findChild<QSpinBox *>(u"hueSpinBox"_s);
    auto *saturation = picker.findChild<QSpinBox *>(u"saturationSpinBox"_s);
    QVERIFY2(lightness && hue && saturation, "lightness, hue and saturation");

    // Through black and white by the slider, back to the middle.
    QTest::keyClick(lightness, Qt::Key_Home);
    QCOMPARE(picker.color().rgba(), QRgb(0xFF000000));
    QTest::keyClick(lightness, Qt::Key_End);
    QCOMPARE(picker.color().rgba(), QRgb(0xFFFFFFFF));
    lightness->setValue(50);
    // Hue and saturation must come back through black and white unchanged, so the picker has to
    // keep them while the colour itself has none to give.
    QCOMPARE(hue->value(), 210);
    QCOMPARE(saturation->value(), 65);
    // Eight bits per channel move the hue of the colour itself by a little.
    QVERIFY(qAbs(picker.color().hslHue() - 210) <= 1);

    // A grey from outside keeps the hue; the saturation editor brings it back.
    picker.setColor(QColor::fromRgba(0xFF808080));
    QCOMPARE(saturation->value(), 0);
    QCOMPARE(hue->value(), 210);
    // Full saturation rebuilds the colour from the kept hue; 255 is hslSaturation's top value.
    saturation->setValue(100);
    QVERIFY(qAbs(picker.color().hslHue() - 210) <= 1);
    QCOMPARE(picker.color().hslSaturation(), 255);
}

void TestColorPicker::everyControlIsNamedAndLabelled_data()
{
    QTest::addColumn<QString>("control");
    for (const char *name : { "redSpinBox", "greenSpinBox", "blueSpinBox", "hueSpinBox", "saturationSpinBox",
             "lightnessSpinBox", "opacitySpinBox", "htmlLineEdit", "lightnessSlider", "opacitySlider", "gamutArea" })
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestColorPicker::everyControlIsNamedAndLabelled()
{
    QFETCH(QString, control);

    TColorPicker picker;
    auto *widget = picker.findChild<QWidget *>(control);
    QVERIFY2(widget, qPrintable(control));
    // TabFocus must be in the policy so the keyboard can reach every listed control.
    QVERIFY(widget->focusPolicy() & Qt::TabFocus);

    // Each control needs an accessible name and description, and a slider also needs a value
    // interface so its number can be read.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    const QString name = accessible->text(QAccessible::Name);
    QVERIFY(!name.isEmpty());
    QVERIFY(!accessible->text(QAccessible::Description).isEmpty());
    if (qobject_cast<QAbstractSlider *>(widget))
        QVERIFY(accessible->valueInterface());

    // One visible label points at it, and no other control shares its name.
    int labels = 0;
    for (QLabel *label : picker.findChildren<QLabel *>()) {
        if (label->buddy() == widget) {
            QVERIFY(!label->text().isEmpty());
            ++labels;
        }
    }
    QCOMPARE(labels, 1);
    // Labels are skipped because a label carries its buddy's text; only direct children of the
    // picker are compared.
    for (QWidget *other : picker.findChildren<QWidget *>()) {
        if (other != widget && !qobject_cast<QLabel *>(other) && other->parentWidget() == &picker)
            QVERIFY2(other->accessibleName() != name, qPrintable(other->objectName()));
    }
}

// QTEST_MAIN creates the QApplication the widgets need and runs the slots in the order declared.
QTEST_MAIN(TestColorPicker)
#include "tst_colorpicker.moc"
