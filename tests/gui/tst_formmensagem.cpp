/*
 * Checks the message window that TUtil::ShowMessage opens: where its buttons go and what it
 * returns, how each message kind looks, its fixed layout and pixels, its fade-in and the separate
 * error box. Most tests call showAndAnswer, which runs a check inside ShowMessage's modal loop and
 * then closes the window. Closing the window ends the loop and hands back the form's Tag. cleanup
 * then waits until no top-level window is left, so one test's window cannot leak into the next.
 */
#include "Fonts.h"
#include "GlowButton.h"
#include "ModalDriver.h"
#include "MyUtil.h"
#include "Screenshots.h"
#include "uFormMensagem.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

// Registers TipoMensagem with the meta-type system, so it can be a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(TipoMensagem)

using Inspect = std::function<void(TFormMensagem &)>;

// Runs `inspect` inside ShowMessage's modal loop, on the window it opened, and
// returns what ShowMessage returned. A failed check closes the window so the
// loop cannot hang the test.
static int showAndAnswer(const QStringList &captions, const Inspect &inspect, TipoMensagem kind = MessagePergunta,
    const QString &text = u"Texto"_s, const QString &title = u"Pergunta"_s)
{
    // Stays false if ShowMessage returns without ever entering its modal loop, which would
    // otherwise pass unnoticed.
    bool reached = false;
    // The hook has to be set before ShowMessage is called, because ShowMessage blocks until its
    // window closes; the callback receives the modal widget from inside that loop.
    whenModal(qApp, [&](QWidget *modal) {
        reached = true;
        auto *form = qobject_cast<TFormMensagem *>(modal);
        // The object name is checked too, so that some other TFormMensagem-typed modal window is
        // not mistaken for the message window.
        if (!form || form->objectName() != u"FormMensagem"_s) {
            QTest::qFail("the message window is not the active modal window", __FILE__, __LINE__);
            if (modal)
                modal->close();
            return;
        }
        inspect(*form);
        // A failed QCOMPARE returns from `inspect` early, before its own close call, so the window
        // is closed here instead.
        if (QTest::currentTestFailed() && form->isVisible())
            form->close();
    });
    const int result = TUtil::ShowMessage(text, title, captions, kind);
    if (!reached)
        QTest::qFail("ShowMessage returned without running its modal loop", __FILE__, __LINE__);
    return result;
}

// Captions are "0", "1" and so on, so each caption also equals its button's index and Tag.
static QStringList numbered(int count)
{
    QStringList captions;
    for (int i = 0; i < count; ++i)
        captions << QString::number(i);
    return captions;
}

class TestFormMensagem : public QObject
{
    Q_OBJECT

public:
    // How a result test answers the window, from clicking a button to closing it without pressing
    // any.
    enum Action { Mouse, ReturnKey, EnterKey, SpaceKey, ClickHandler, CloseWindow, EscapeThenClose };
    // Q_ENUM lets Action be a data column and makes QTest print its value names.
    Q_ENUM(Action)

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void buttonRow_data();
    void buttonRow();
    void buttonRowIn64Bits();
    void result_data();
    void result();
    void kindLook_data();
    void kindLook();
    void layout_data();
    void layout();
    void pixels_data();
    void pixels();
    void fadeIn();
    void errorBox();
    void onlyWholeLinesShow_data();
    void onlyWholeLinesShow();
};

void TestFormMensagem::initTestCase()
{
    // A fixed C locale keeps locale-dependent formatting the same on every machine.
    QLocale::setDefault(QLocale::c());
    installFontSubstitutes();
}

void TestFormMensagem::cleanup()
{
    // QTRY_VERIFY keeps polling, so a window that goes away a little late still passes; a window
    // that stays fails the test that left it.
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

// The expected lefts fit left = 300 − 9·n·width/16, truncated toward zero, where n is the button
// count. Each further button sits width + 5 to the right. Width is the larger of 120 and 8 per
// UTF-16 unit of the longest caption.
void TestFormMensagem::buttonRow_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("lefts");
    QTest::addColumn<int>("width");

    // Two buttons of 120: 300 − 9·2·120/16 = 300 − 135 = 165, and the second is 125 further, at
    // 290.
    QTest::newRow("SIM NÃO") << QStringList{ u"SIM"_s, u"NÃO"_s } << QList<int>{ 165, 290 } << 120;
    // One button of 120: 300 − 67.5 = 232.5, truncated to 232.
    QTest::newRow("OK truncates 232.5") << QStringList{ u"OK"_s } << QList<int>{ 232 } << 120;
    QTest::newRow("15 characters still 120") << QStringList{ u"Confirmar agora"_s } << QList<int>{ 232 } << 120;
    QTest::newRow("longest 20 widens all")
        << QStringList{ u"OK"_s, u"Gravar e sair agora!"_s } << QList<int>{ 120, 285 } << 160;
    // 8 · 23 = 184 wide; 300 − 9·3·184/16 = 300 − 310.5 = −10.5, truncated toward zero to −10.
    QTest::newRow("longest 23 starts at -10")
        << QStringList{ u"A"_s, u"Cancelar sem gravar xyz"_s, u"B"_s } << QList<int>{ -10, 179, 368 } << 184;
    // 300 − 9·5·120/16 = 300 − 337.5 = −37.5 gives −37, so the first button starts off the
    // window's left edge.
    QTest::newRow("five short start at -37") << numbered(5) << QList<int>{ -37, 88, 213, 338, 463 } << 120;
    // Ten characters outside the BMP are twenty UTF-16 code units.
    QTest::newRow("surrogate pairs count twice")
        << QStringList{ u"\U0001F600"_s.repeated(10) } << QList<int>{ 210 } << 160;
    // No buttons are made, so the checks in buttonRow only cover the form's Tag and its result.
    QTest::newRow("no captions") << QStringList{} << QList<int>{} << 0;
}

void TestFormMensagem::buttonRow()
{
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, lefts);
    QFETCH(int, width);

    const int result = showAndAnswer(captions, [&](TFormMensagem &form) {
        const QList<TGlowButton *> buttons = messageButtons(&form);
        QCOMPARE(buttons.size(), lefts.size());
        for (int i = 0; i < buttons.size(); ++i) {
            TGlowButton *button = buttons.at(i);
            QCOMPARE(button->Tag(), i);
            QCOMPARE(button->text(), captions.at(i));
            QCOMPARE(button->parentWidget(), &form);
            // Every button sits at top 242 with height 40, whatever the captions are.
            QCOMPARE(button->geometry(), QRect(lefts.at(i), 242, width, 40));
            QVERIFY(button->isVisibleTo(&form));
            QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
            QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
            // New buttons take their font from btnPadrao, the form's template button.
            QCOMPARE(button->font(), form.btnPadrao->font());
        }
        // Focus goes to the first button, which is where the key tests in result() start their Tab
        // presses.
        if (!buttons.isEmpty())
            QCOMPARE(form.focusWidget(), buttons.first());
        // Before any button is pressed the form's Tag is 99, and closing the window leaves it at
        // 99.
        QCOMPARE(form.Tag(), 99);
        form.close();
    });
    QCOMPARE(result, 99);
}

void TestFormMensagem::buttonRowIn64Bits()
{
    // 9 * 5000 * 100000 = 4.5e9 does not fit 32 bits. The list shares one
    // string, so it costs almost nothing.
    const QStringList captions(100000, QString(5000, u'x'));
    // linhaBotoes is called directly, with no window, so the 64-bit arithmetic is checked without
    // making 100000 buttons.
    const TFormMensagem::TLinhaBotoes row = TFormMensagem::linhaBotoes(captions);
    // 300 − 9·100000·40000/16 = 300 − 2250000000 = −2249999700, a value an int could not hold.
    QCOMPARE(row.Inicio, Q_INT64_C(-2249999700));
    QCOMPARE(row.Largura, Q_INT64_C(40000));
    QCOMPARE(row.Topo, Q_INT64_C(242));
}

// Pressing a button returns its Tag, which is its index. Closing the window returns 99.
void TestFormMensagem::result_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("target"); // button index; for keys, the Tab presses from the first
    QTest::addColumn<int>("expected");

    const QStringList yesNo{ u"SIM"_s, u"NÃO"_s };
    QTest::newRow("click first") << yesNo << Mouse << 0 << 0;
    QTest::newRow("click second") << yesNo << Mouse << 1 << 1;
    QTest::newRow("Return on first") << yesNo << ReturnKey << 0 << 0;
    QTest::newRow("Enter after Tab") << yesNo << EnterKey << 1 << 1;
    QTest::newRow("Space after two Tabs") << numbered(5) << SpaceKey << 2 << 2;
    QTest::newRow("DoButtonClick on second") << yesNo << ClickHandler << 1 << 1;
    // Closing the window without pressing a button returns 99.
    QTest::newRow("closed") << yesNo << CloseWindow << -1 << 99;
    QTest::newRow("Escape does not close") << yesNo << EscapeThenClose << -1 << 99;
    QTest::newRow("no captions, closed") << QStringList{} << CloseWindow << -1 << 99;
    QTest::newRow("index 98 of 100") << numbered(100) << Mouse << 98 << 98;
    // Button 99 returns its Tag, 99, which cannot be told apart from closing the window.
    QTest::newRow("index 99 reads as closed") << numbered(100) << Mouse << 99 << 99;
}

void TestFormMensagem::result()
{
    QFETCH(QStringList, captions);
    QFETCH(Action, action);
    QFETCH(int, target);
    QFETCH(int, expected);

    const int result = showAndAnswer(captions, [&](TFormMensagem &form) {
        const QList<TGlowButton *> buttons = messageButtons(&form);
        QCOMPARE(buttons.size(), captions.size());
        switch (action) {
        case Mouse:
            QTest::mouseClick(buttons.at(target), Qt::LeftButton);
            break;
        case ReturnKey:
        case EnterKey:
        case SpaceKey: {
            // Each Tab moves focus one button to the right, starting from the first button, which
            // holds the focus.
            for (int i = 0; i < target; ++i)
                QTest::keyClick(form.focusWidget(), Qt::Key_Tab);
            // Confirms the Tabs landed on the intended button before the key is sent.
            QCOMPARE(form.focusWidget(), buttons.at(target));
            const Qt::Key key = action == ReturnKey ? Qt::Key_Return
                : action == EnterKey                ? Qt::Key_Enter
                                                    : Qt::Key_Space;
            QTest::keyClick(form.focusWidget(), key);
            break;
        }
        case ClickHandler:
            // DoButtonClick is given the button itself, with no mouse or key event.
            TUtil::DoButtonClick(buttons.at(target));
            break;
        case EscapeThenClose:
            // Escape must leave the window open; it is then closed, so the result is still 99.
            QTest::keyClick(form.focusWidget(), Qt::Key_Escape);
            QVERIFY(form.isVisible());
            form.close();
            break;
        case CloseWindow:
            form.close();
            break;
        }
        // Every kind of answer has to close the window; otherwise ShowMessage would never return.
        QVERIFY(!form.isVisible());
    });
    QCOMPARE(result, expected);
}

void TestFormMensagem::kindLook_data()
{
    QTest::addColumn<TipoMensagem>("kind");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("bold");

    QTest::newRow("Aviso") << MessageAviso << u"imgAviso"_s << false;
    // MessageAtencao has no picture of its own and shows imgAviso.
    QTest::newRow("Atencao shares Aviso's picture") << MessageAtencao << u"imgAviso"_s << false;
    QTest::newRow("Pergunta") << MessagePergunta << u"imgPergunta"_s << false;
    QTest::newRow("Confirma") << MessageConfirma << u"imgConfirma"_s << false;
    QTest::newRow("Error is bold") << MessageError << u"imgErro"_s << true;
}

void TestFormMensagem::kindLook()
{
    QFETCH(TipoMensagem, kind);
    QFETCH(QString, picture);
    QFETCH(bool, bold);

    // The markup in the title must appear literally, since the label and window title are expected
    // as plain text.
    const QString title = u"Título <b>não</b> é HTML"_s;
    const QString text = u"Primeira linha\nSegunda & terceira"_s;
    showAndAnswer(
        { u"OK"_s },
        [&](TFormMensagem &form) {
            QStringList visible;
            // All four pictures are looked up, so the test fails if none or more than one of them
            // is visible.
            for (const char *name : { "imgErro", "imgPergunta", "imgConfirma", "imgAviso" }) {
                auto *image = form.findChild<QLabel *>(QString::fromLatin1(name));
                QVERIFY2(image, name);
                if (image->isVisible())
                    visible << image->objectName();
            }
            QCOMPARE(visible, QStringList{ picture });
            const QPixmap pixmap = form.findChild<QLabel *>(picture)->pixmap();
            QVERIFY(!pixmap.isNull());
            // The picture is checked at 100×100 in device-independent pixels, whatever the
            // screen's scale.
            QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(100, 100));

            auto *memo = form.findChild<QPlainTextEdit *>(u"MemoMensagem"_s);
            QVERIFY2(memo, "MemoMensagem");
            QCOMPARE(memo->font().bold(), bold);
            QCOMPARE(memo->font().pixelSize(), 16);
            QCOMPARE(memo->toPlainText(), text);
            // The "\n" in the text splits the memo into two blocks instead of being shown as a
            // literal character.
            QCOMPARE(memo->document()->blockCount(), 2);

            auto *label = form.findChild<QLabel *>(u"LabelTitulo"_s);
            QVERIFY2(label, "LabelTitulo");
            QCOMPARE(label->text(), title);
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QCOMPARE(form.windowTitle(), title);
            form.close();
        },
        kind, text, title);
}

void TestFormMensagem::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("inWindow");

    // Geometries are mapped into window coordinates, so the expected rects do not depend on how
    // the panels are nested.
    QTest::newRow("pnlTopo") << u"pnlTopo"_s << QRect(0, 0, 600, 30);
    QTest::newRow("Panel1") << u"Panel1"_s << QRect(0, 30, 600, 270);
    QTest::newRow("PanelIcone") << u"PanelIcone"_s << QRect(3, 30, 130, 197);
    QTest::newRow("imgAviso") << u"imgAviso"_s << QRect(6, 80, 124, 100);
    QTest::newRow("imgErro") << u"imgErro"_s << QRect(6, 80, 124, 100);
    QTest::newRow("PanelMensagem") << u"PanelMensagem"_s << QRect(133, 30, 464, 197);
    QTest::newRow("LabelTitulo") << u"LabelTitulo"_s << QRect(148, 45, 439, 25);
    QTest::newRow("ScrollBox1") << u"ScrollBox1"_s << QRect(148, 80, 446, 144);
    QTest::newRow("MemoMensagem") << u"MemoMensagem"_s << QRect(153, 85, 436, 134);
    // PanelBaixo covers rows 227 to 297 and starts at x 3.
    QTest::newRow("PanelBaixo spans rows 227-297") << u"PanelBaixo"_s << QRect(3, 227, 594, 70);
    // btnPadrao stays in the designed layout at (477, 242, 110, 40); the real buttons are placed
    // in the same row, at top 242 and height 40.
    QTest::newRow("btnPadrao stands where the row goes") << u"btnPadrao"_s << QRect(477, 242, 110, 40);
}

void TestFormMensagem::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, inWindow);

    // The form is built directly, without ShowMessage, so there are no buttons and no modal loop,
    // just the layout as designed.
    TFormMensagem form;
    form.show(); // the scroll box lays out its contents only when shown
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.size(), QSize(600, 300));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    auto *widget = form.findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    // mapTo turns the widget's own origin into window coordinates; its size is compared as it
    // stands.
    QCOMPARE(QRect(widget->mapTo(&form, QPoint(0, 0)), widget->size()), inWindow);
}

void TestFormMensagem::pixels_data()
{
    QTest::addColumn<TipoMensagem>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QColor>("disc");
    QTest::addColumn<bool>("wraps");

    QTest::newRow("pergunta") << MessagePergunta << u"Pergunta"_s << u"Deseja Cancelar Alterações e Sair?"_s
                              << QStringList{ u"SIM"_s, u"NÃO"_s } << QColor(0x1F6FD1) << false;
    QTest::newRow("erro") << MessageError << u"Erro"_s
                          << u"Não foi possível gravar o arquivo ConfigGeral.ini na pasta do programa: acesso "
                             "negado. Verifique se a pasta permite gravação para este usuário ou execute o "
                             "configurador a partir de uma pasta própria do terminal, e tente salvar novamente. "
                             "Nenhuma alteração foi gravada; as configurações atuais continuam valendo até que a "
                             "gravação seja concluída com sucesso."_s
                          << QStringList{ u"OK"_s } << QColor(0xD92B2B) << true;
}

void TestFormMensagem::pixels()
{
    QFETCH(TipoMensagem, kind);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QStringList, captions);
    QFETCH(QColor, disc);
    QFETCH(bool, wraps);

    showAndAnswer(
        captions,
        [&](TFormMensagem &form) {
            // Until the window is active the first button is not drawn with focus, and the button
            // probes would read the wrong colours.
            QVERIFY(QTest::qWaitForWindowActive(&form)); // so the first button shows its focus
            const QImage shot = form.grab().toImage();
            QCOMPARE(shot.size(), QSize(600, 300));
            const QRect first = messageButtons(&form).first()->geometry();
            // Each probe names a spot, the pixel read there and the colour it should have. The
            // picture's colour differs by kind and comes from the data row.
            const struct
            {
                const char *where;
                QPoint at;
                QColor colour;
            } probes[] = {
                { "title strip", { 590, 15 }, Qt::black },
                { "frame left", { 1, 150 }, Qt::black },
                { "frame right", { 598, 150 }, Qt::black },
                { "frame bottom", { 300, 298 }, Qt::black },
                { "icon column", { 10, 40 }, Qt::white },
                { "message panel", { 140, 150 }, Qt::white },
                { "text box corner, no scroll bars", { 588, 215 }, Qt::white },
                { "bottom strip", { 10, 260 }, QColor(0xF2F2F2) },
                { "above the buttons", { 300, 235 }, QColor(0xF2F2F2) },
                { "picture", { 38, 130 }, disc },
                { "button border", { first.left(), first.center().y() }, Qt::black },
                { "button face", { first.left() + 2, first.center().y() }, Qt::white },
            };
            for (const auto &probe : probes) {
                const QColor got = shot.pixelColor(probe.at);
                // Each channel may differ by 2, which allows for small antialiasing or rounding
                // differences while still catching a wrong colour.
                const bool near = qAbs(got.red() - probe.colour.red()) <= 2
                    && qAbs(got.green() - probe.colour.green()) <= 2 && qAbs(got.blue() - probe.colour.blue()) <= 2;
                QVERIFY2(near, qPrintable(u"%1: %2"_s.arg(QString::fromLatin1(probe.where), got.name())));
            }

            auto *memo = form.findChild<QPlainTextEdit *>(u"MemoMensagem"_s);
            QVERIFY2(memo, "MemoMensagem");
            // The error text fits the memo without a scroll bar, so the "text box corner" probe
            // can read white.
            QVERIFY(!memo->verticalScrollBar()->isVisible());
            // The long error text wraps its first block into several lines; the short question
            // does not wrap.
            QCOMPARE(memo->document()->firstBlock().layout()->lineCount() > 1, wraps);

            // An empty path means no screenshot is to be saved, and the image is then just
            // dropped.
            const QString file = screenshotPath(u"mensagem_%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag())));
            if (!file.isEmpty())
                QVERIFY2(shot.save(file), qPrintable(file));
            form.close();
        },
        kind, text, title);
}

void TestFormMensagem::fadeIn()
{
    TFormMensagem form;
    auto *timer = form.findChild<QTimer *>(u"FadeIn"_s);
    QVERIFY2(timer, "FadeIn");
    // The window starts at alpha 240 of 255, and windowOpacity matches it: 240/255 ≈ 0.941.
    QCOMPARE(form.alphaBlendValue(), 240);
    QCOMPARE(qRound(form.windowOpacity() * 255), 240);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 15);

    // The 15 ms timer raises the alpha until it reaches 255. The timer must then stop, so the
    // opacity stays at exactly 1.0.
    QTRY_COMPARE(form.alphaBlendValue(), 255);
    QCOMPARE(form.windowOpacity(), 1.0);
    QVERIFY(!timer->isActive());
}

void TestFormMensagem::errorBox()
{
    const QString text = u"Falha <b>inesperada</b>: índice fora do intervalo"_s;
    bool answered = false;
    // A zero-delay timer runs only once events are processed, which happens inside ShowErrorBox's
    // modal loop while the box is up.
    QTimer::singleShot(0, qApp, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            QTest::qFail("the error box is not the active modal window", __FILE__, __LINE__);
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        answered = true;
        // The checks are in their own lambda because a failed QCOMPARE returns from it. The click
        // below still runs, so the box closes and ShowErrorBox returns.
        const auto check = [&] {
            QCOMPARE(box->objectName(), u"ErrorBox"_s);
            QCOMPARE(box->icon(), QMessageBox::Critical);
            QCOMPARE(box->text(), text);
            QCOMPARE(box->textFormat(), Qt::PlainText);
            QCOMPARE(box->buttons().size(), 1);
            QCOMPARE(box->buttons().first()->text(), u"OK"_s);
        };
        check();
        // Clicking the one OK button ends the box's modal loop.
        box->buttons().first()->click();
    });
    TUtil::ShowErrorBox(text);
    // Proves the timer found the box, rather than ShowErrorBox returning without showing one.
    QVERIFY(answered);
}

void TestFormMensagem::onlyWholeLinesShow_data()
{
    QTest::addColumn<TipoMensagem>("kind");
    QTest::newRow("regular text") << MessageAviso;
    QTest::newRow("bold text") << MessageError;
}

void TestFormMensagem::onlyWholeLinesShow()
{
    QFETCH(TipoMensagem, kind);
    QStringList lines;
    // Twelve lines are more than the memo's height can hold, so some line has to cross the bottom
    // edge.
    for (int i = 1; i <= 12; ++i)
        lines << u"Linha %1 da mensagem"_s.arg(i);

    showAndAnswer(
        { u"OK"_s },
        [&](TFormMensagem &form) {
            auto *memo = form.findChild<QPlainTextEdit *>(u"MemoMensagem"_s);
            QVERIFY2(memo, "MemoMensagem");
            QWidget *viewport = memo->viewport();
            const int height = viewport->height();
            // Where the first line that does not fit the box starts.
            int cut = -1;
            // Looks at every line of every block and keeps the top of the first line whose bottom
            // passes the viewport height.
            for (QTextBlock block = memo->document()->firstBlock(); block.isValid() && cut < 0; block = block.next()) {
                const QTextLayout *layout = block.layout();
                for (int i = 0; i < layout->lineCount(); ++i) {
                    QTextCursor start(block);
                    // A cursor placed at the line's first character gives that line's top in
                    // viewport coordinates through cursorRect.
                    start.setPosition(block.position() + layout->lineAt(i).textStart());
                    const int top = memo->cursorRect(start).top();
                    if (top + layout->lineAt(i).height() > height) {
                        cut = top;
                        break;
                    }
                }
            }
            // A cut at 0 or at the full height means no line was split by the bottom edge, so the
            // check below would prove nothing.
            QVERIFY2(cut > 0 && cut < height, "the text should end with a line cut by the box's bottom");

            // RGB32 makes every pixel readable with pixel() and qGray, whatever format the grab
            // produced.
            const QImage shot = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const auto inkIn = [&shot](int top, int bottom) {
                for (int y = top; y < bottom; ++y) {
                    for (int x = 0; x < shot.width(); ++x) {
                        // Any pixel darker than mid-grey counts as text ink.
                        if (qGray(shot.pixel(x, y)) < 128)
                            return true;
                    }
                }
                return false;
            };
            QVERIFY2(inkIn(0, cut), "the whole lines are shown");
            // Below the cut the viewport has to be blank: the partly fitting line must not be
            // drawn at all.
            QVERIFY2(!inkIn(cut, shot.height()), "part of a line that does not fit is shown");
            form.close();
        },
        kind, lines.join(u'\n'), u"Aviso"_s);
}

// QTEST_MAIN supplies a main that builds the application object and runs every private slot as a
// test.
QTEST_MAIN(TestFormMensagem)
#include "tst_formmensagem.moc"
