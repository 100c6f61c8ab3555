/*
 * Tests the password dialog TFormSenha. It covers the fixed layout and fonts, the masked field,
 * the daily password built from the date, the messages for wrong and blank entries, and how OK,
 * Enter, X, Escape and a system close end or keep the dialog. It also covers the rounded OK panel
 * and the clearing of the FormSenha global. A Session owns one dialog whose date function counts
 * its calls, so tests can assert how many password checks ran. A MessageWatcher polls every 5 ms
 * for a new active modal and presses the first button of message windows, so messages raised by
 * the dialog do not block the test.
 */
#include "DialogGlobals.h"
#include "Fonts.h"
#include "GlowButton.h"
#include "ModalDriver.h"
#include "Screenshots.h"
#include "uFormSenha.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString WrongText = u"A Senha Está Incorreta Favor Corrigir ou Contactar o Suporte"_s;
const QString BlankText = u"Favor Preencher a Senha"_s;

// What the watcher read from one modal. For windows other than messages only objectName is filled;
// the two flags tell whether imgErro or imgAviso was visible.
struct Message
{
    QString objectName;
    QString title;
    QString text;
    QStringList buttons;
    bool errorPicture = false;
    bool noticePicture = false;
};

// Answers every message window that becomes the active modal widget by
// pressing its first button, and keeps what it showed. Any other modal window
// but the password dialog is recorded and closed, so a fault cannot hang the run.
class MessageWatcher : public QObject
{
public:
    MessageWatcher()
    {
        // Polling from a timer also runs inside a modal's own event loop, which is where the
        // message windows wait.
        connect(&m_timer, &QTimer::timeout, this, &MessageWatcher::poll);
        m_timer.start(5);
    }

    QList<Message> seen;

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // m_last stops a window from being handled twice while it stays the active modal, and as a
        // QPointer it turns null once that window is deleted. The password dialog itself is never
        // touched.
        if (!modal || modal == m_last || modal->objectName() == QLatin1String("FormSenha"))
            return;
        m_last = modal;
        Message message;
        message.objectName = modal->objectName();
        // Windows that are not messages are recorded by name only and closed.
        if (message.objectName != QLatin1String("FormMensagem")) {
            seen.append(message);
            modal->close();
            return;
        }
        if (auto *title = modal->findChild<QLabel *>(u"LabelTitulo"_s))
            message.title = title->text();
        if (auto *memo = modal->findChild<QPlainTextEdit *>(u"MemoMensagem"_s))
            message.text = memo->toPlainText();
        for (const char *name : { "imgErro", "imgAviso" }) {
            auto *picture = modal->findChild<QWidget *>(QString::fromLatin1(name));
            // Visibility is judged relative to the message window, so it reflects what the message
            // chose to show.
            const bool shown = picture && picture->isVisibleTo(modal);
            (qstrcmp(name, "imgErro") == 0 ? message.errorPicture : message.noticePicture) = shown;
        }
        // The first button in messageButtons' order is clicked; a message with no button is closed
        // instead.
        const QList<TGlowButton *> buttons = messageButtons(modal);
        for (TGlowButton *button : buttons)
            message.buttons.append(button->text());
        seen.append(message);
        if (buttons.isEmpty())
            modal->close();
        else
            buttons.first()->click();
    }

    QTimer m_timer;
    QPointer<QWidget> m_last;
};

// One password dialog on a date the test controls, with a count of the
// password checks (each check reads the date once).
struct Session
{
    explicit Session(QDate day)
        : date(day)
    {
    }

    QDate date;
    int checks = 0;
    // Declared after date and checks, so both are initialised before the dialog that reads them.
    // Every date read increments checks, and date can be changed between reads, as
    // previousDayAfterMidnight does.
    TFormSenha dialog{ nullptr, [this] {
                          ++checks;
                          return date;
                      } };
    // Declared after dialog, so the watcher is destroyed first.
    MessageWatcher messages;
    QLineEdit *edit = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *close = nullptr;

    // Shows the dialog as the editor does (modal) without blocking the test.
    bool open()
    {
        edit = dialog.findChild<QLineEdit *>(u"EditSenha"_s);
        ok = dialog.findChild<QPushButton *>(u"btnOk"_s);
        close = dialog.findChild<QPushButton *>(u"btnFechar"_s);
        if (!edit || !ok || !close)
            return false;
        dialog.show();
        return QTest::qWaitForWindowExposed(&dialog);
    }

    void type(const QString &text)
    {
        // Clears first, so typing replaces the text instead of appending to it.
        edit->clear();
        QTest::keyClicks(edit, text);
    }
};

// Messages here carry one OK button. Errors show the error picture and not the notice picture;
// other messages show the reverse.
void verifyMessage(const Message &message, const QString &title, const QString &text, bool error)
{
    QCOMPARE(message.objectName, u"FormMensagem"_s);
    QCOMPARE(message.title, title);
    QCOMPARE(message.text, text);
    QCOMPARE(message.buttons, QStringList{ u"OK"_s });
    QCOMPARE(message.errorPicture, error);
    QCOMPARE(message.noticePicture, !error);
}

} // namespace

class TestFormSenha : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void layout_data();
    void layout();
    void passwordField();
    void dailyPassword_data();
    void dailyPassword();
    void wrongEntry_data();
    void wrongEntry();
    void previousDayAfterMidnight();
    void retriesWithoutLimit();
    void enterOnBlank_data();
    void enterOnBlank();
    void enterOnRightTextChecksOnce_data();
    void enterOnRightTextChecksOnce();
    void execResult_data();
    void execResult();
    void escapeLeavesOpen();
    void okPanelRounded();
    void globalClearedOnDestruction();
    void screenshot();
};

void TestFormSenha::initTestCase()
{
    QLocale::setDefault(QLocale::c());
    installFontSubstitutes();
}

void TestFormSenha::cleanup()
{
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestFormSenha::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("inWindow"); // position in window coordinates
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");

    // Rows with pixelSize 0 skip the font checks, and rows with a null caption skip the text
    // check.
    QTest::newRow("Panel3") << "Panel3" << QRect(0, 0, 384, 180) << QString() << 0 << false;
    QTest::newRow("Panel4") << "Panel4" << QRect(3, 3, 150, 174) << QString() << 0 << false;
    QTest::newRow("Label3") << "Label3" << QRect(6, 13, 144, 19) << "Segurança" << 16 << false;
    QTest::newRow("Image1") << "Image1" << QRect(23, 45, 110, 112) << QString() << 0 << false;
    QTest::newRow("Panel1") << "Panel1" << QRect(153, 3, 228, 174) << QString() << 0 << false;
    // Panel5 spans the top 25 pixels of Panel1's area.
    QTest::newRow("Panel5") << "Panel5" << QRect(153, 3, 228, 25) << QString() << 0 << false;
    QTest::newRow("btnFechar") << "btnFechar" << QRect(353, 6, 23, 19) << "X" << 13 << true;
    QTest::newRow("Label1") << "Label1" << QRect(156, 38, 222, 19) << "Digite a Senha" << 16 << true;
    QTest::newRow("EditSenha") << "EditSenha" << QRect(178, 70, 178, 27) << QString() << 16 << false;
    QTest::newRow("Panel2") << "Panel2" << QRect(156, 105, 222, 38) << QString() << 0 << false;
    QTest::newRow("PanelBtnOk") << "PanelBtnOk" << QRect(196, 108, 142, 32) << QString() << 0 << false;
    QTest::newRow("btnOk") << "btnOk" << QRect(197, 109, 140, 30) << "OK" << 13 << true;
    QTest::newRow("Label2") << "Label2" << QRect(156, 151, 222, 16) << "Dica: YRJU" << 13 << false;
}

void TestFormSenha::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, inWindow);
    QFETCH(QString, caption);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);

    TFormSenha dialog;
    QCOMPARE(dialog.objectName(), u"FormSenha"_s);
    QCOMPARE(dialog.windowTitle(), u"Segurança"_s);
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(dialog.minimumSize(), QSize(384, 180));
    QCOMPARE(dialog.maximumSize(), QSize(384, 180));

    auto *control = dialog.findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    // Positions are mapped to window coordinates, so nesting does not matter. For example, btnOk
    // at 197,109 with width 140 sits one pixel inside PanelBtnOk at 196,108 with width 142.
    QCOMPARE(QRect(control->mapTo(&dialog, QPoint(0, 0)), control->size()), inWindow);
    // isNull, not isEmpty: rows pass QString() to mean "no caption to check".
    if (!caption.isNull()) {
        if (auto *label = qobject_cast<QLabel *>(control))
            QCOMPARE(label->text(), caption);
        else if (auto *button = qobject_cast<QPushButton *>(control))
            QCOMPARE(button->text(), caption);
        else
            QFAIL("a caption on a control without text");
    }
    if (pixelSize > 0) {
        QCOMPARE(control->font().pixelSize(), pixelSize);
        QCOMPARE(control->font().bold(), bold);
    }
}

void TestFormSenha::passwordField()
{
    Session s(QDate(2024, 1, 7));
    QVERIFY2(s.open(), "password dialog controls missing");

    // The only control that takes the focus, and it has it from the start.
    QCOMPARE(s.dialog.focusWidget(), s.edit);
    const QList<QWidget *> controls = s.dialog.findChildren<QWidget *>();
    for (QWidget *control : controls) {
        // Only widgets that contain the edit or lie inside it are exempt from needing NoFocus.
        if (control != s.edit && !control->isAncestorOf(s.edit) && !s.edit->isAncestorOf(control))
            QVERIFY2(control->focusPolicy() == Qt::NoFocus, qPrintable(control->objectName()));
    }

    s.type(u"a1 b"_s);
    QCOMPARE(s.edit->text(), u"a1 b"_s);
    // Four characters show as four asterisks, the space included.
    QCOMPARE(s.edit->displayText(), u"****"_s);
    QCOMPARE(s.edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // No length limit: far beyond QLineEdit's usual 32767.
    const QString longText(40000, QLatin1Char('7'));
    s.edit->setText(longText);
    QCOMPARE(s.edit->text(), longText);

    QCOMPARE(s.edit->accessibleName(), u"Senha"_s);
    auto *label = s.dialog.findChild<QLabel *>(u"Label1"_s);
    QVERIFY2(label, "Label1");
    QCOMPARE(label->buddy(), s.edit);
    QVERIFY(s.messages.seen.isEmpty());
}

void TestFormSenha::dailyPassword_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("password");
    // Day of the week (Sunday 1 .. Saturday 7), month, year, day; checked
    // against a calendar.
    QTest::newRow("sunday, 1-digit month and day") << QDate(2024, 1, 7) << "1120247";
    // For example, 2024-01-01 is a Monday: weekday 2, month 1, year 2024 and day 1 give "2120241",
    // with no leading zeros.
    QTest::newRow("monday, new year") << QDate(2024, 1, 1) << "2120241";
    QTest::newRow("tuesday, 2-digit month and day") << QDate(2024, 12, 31) << "312202431";
    QTest::newRow("wednesday, 2-digit month") << QDate(2025, 10, 1) << "41020251";
    QTest::newRow("thursday, 2-digit day") << QDate(2025, 3, 20) << "53202520";
    QTest::newRow("thursday, leap day") << QDate(2024, 2, 29) << "52202429";
    QTest::newRow("friday") << QDate(2026, 2, 6) << "6220266";
    QTest::newRow("saturday") << QDate(2023, 11, 25) << "711202325";
}

void TestFormSenha::dailyPassword()
{
    QFETCH(QDate, date);
    QFETCH(QString, password);
    Session s(date);
    QVERIFY2(s.open(), "password dialog controls missing");
    s.type(password);
    QTest::mouseClick(s.ok, Qt::LeftButton);
    QCOMPARE(s.dialog.result(), int(QDialog::Accepted));
    QVERIFY(!s.dialog.isVisible());
    // One OK click reads the date once.
    QCOMPARE(s.checks, 1);
    QVERIFY(s.messages.seen.isEmpty());
}

void TestFormSenha::wrongEntry_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("viaEnter");
    // The date is Sunday 2024-01-07, whose password is "1120247".
    const QList<QPair<const char *, QString>> entries = {
        { "leading space", u" 1120247"_s },
        { "trailing space", u"1120247 "_s },
        { "no-break space", u"1120247\u00A0"_s },
        { "month with leading zero", u"10120247"_s },
        { "day with leading zero", u"11202407"_s },
        { "Monday-based weekday", u"7120247"_s },
        { "year first", u"2024117"_s },
        { "day before month", u"1720241"_s },
        { "two-digit year", u"11247"_s },
        { "prefix only", u"112024"_s },
    };
    // Each wrong form runs once through OK and once through Enter; with the empty row that makes
    // 21 rows.
    for (const auto &[name, entry] : entries) {
        QTest::addRow("%s, OK", name) << entry << false;
        QTest::addRow("%s, Enter", name) << entry << true;
    }
    // OK makes no emptiness test of its own: an empty field is just wrong.
    QTest::newRow("empty, OK") << QString() << false;
}

void TestFormSenha::wrongEntry()
{
    QFETCH(QString, entry);
    QFETCH(bool, viaEnter);
    Session s(QDate(2024, 1, 7));
    QVERIFY2(s.open(), "password dialog controls missing");
    s.edit->setText(entry);
    if (viaEnter)
        QTest::keyClick(s.edit, Qt::Key_Return);
    else
        QTest::mouseClick(s.ok, Qt::LeftButton);

    // A wrong entry gives exactly one error message and one date read. The dialog stays open and
    // Rejected, and the text is kept without being selected.
    QCOMPARE(s.messages.seen.size(), 1);
    verifyMessage(s.messages.seen.first(), u"Erro"_s, WrongText, true);
    QCOMPARE(s.checks, 1);
    QVERIFY(s.dialog.isVisible());
    QCOMPARE(s.dialog.result(), int(QDialog::Rejected));
    QCOMPARE(s.edit->text(), entry);
    QVERIFY(!s.edit->hasSelectedText());
}

void TestFormSenha::previousDayAfterMidnight()
{
    // Opened on Saturday 2023-12-30 just before midnight, checked on Sunday.
    Session s(QDate(2023, 12, 30));
    QVERIFY2(s.open(), "password dialog controls missing");
    s.type(u"712202330"_s);
    // The date changes after typing and before Enter, so the check uses the date at check time.
    // Saturday's password now fails, and Sunday's "112202331" is accepted without a new message.
    s.date = QDate(2023, 12, 31);
    QTest::keyClick(s.edit, Qt::Key_Return);
    QCOMPARE(s.messages.seen.size(), 1);
    verifyMessage(s.messages.seen.first(), u"Erro"_s, WrongText, true);
    QVERIFY(s.dialog.isVisible());

    s.type(u"112202331"_s);
    QTest::keyClick(s.edit, Qt::Key_Return);
    QCOMPARE(s.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(s.messages.seen.size(), 1);
}

void TestFormSenha::retriesWithoutLimit()
{
    Session s(QDate(2025, 3, 20));
    QVERIFY2(s.open(), "password dialog controls missing");
    // Near misses of "53202520" (one digit off, a digit missing, an extra leading zero) plus
    // unrelated text. Each gives one message and none closes the dialog; 6 wrong entries and the
    // right one make 7 date reads.
    const QStringList wrong = { u"1"_s, u"53202521"_s, u"0"_s, u"5320252"_s, u"053202520"_s, u"senha"_s };
    for (const QString &entry : wrong) {
        s.type(entry);
        QTest::mouseClick(s.ok, Qt::LeftButton);
        QVERIFY(s.dialog.isVisible());
    }
    QCOMPARE(s.messages.seen.size(), wrong.size());
    s.type(u"53202520"_s);
    QTest::mouseClick(s.ok, Qt::LeftButton);
    QCOMPARE(s.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(s.messages.seen.size(), wrong.size());
    QCOMPARE(s.checks, int(wrong.size()) + 1);
}

void TestFormSenha::enterOnBlank_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("empty, Return") << QString() << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("empty, keypad Enter") << QString() << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("spaces, Return") << u"   "_s << int(Qt::Key_Return) << int(Qt::NoModifier);
    // For Enter, spaces and control characters count as blank: a warning appears and the date is
    // not read.
    QTest::newRow("control characters, Return") << u"\t \x01\x1f"_s << int(Qt::Key_Return) << int(Qt::NoModifier);
}

void TestFormSenha::enterOnBlank()
{
    QFETCH(QString, entry);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Session s(QDate(2024, 1, 7));
    QVERIFY2(s.open(), "password dialog controls missing");
    s.edit->setText(entry);
    QTest::keyClick(s.edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(s.messages.seen.size(), 1);
    verifyMessage(s.messages.seen.first(), u"Aviso"_s, BlankText, false);
    // No date read at all: the blank test comes before any password check.
    QCOMPARE(s.checks, 0);
    QVERIFY(s.dialog.isVisible());
    QCOMPARE(s.edit->text(), entry);
}

void TestFormSenha::enterOnRightTextChecksOnce_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void TestFormSenha::enterOnRightTextChecksOnce()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Session s(QDate(2024, 12, 31));
    QVERIFY2(s.open(), "password dialog controls missing");
    int okClicks = 0;
    // Enter must act by clicking OK exactly once, so the password is checked once.
    connect(s.ok, &QPushButton::clicked, this, [&okClicks] { ++okClicks; });
    s.type(u"312202431"_s);
    QTest::keyClick(s.edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(s.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(okClicks, 1);
    QCOMPARE(s.checks, 1);
    QVERIFY(s.messages.seen.isEmpty());
}

void TestFormSenha::execResult_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");
    // The right password must make exec return 1; X and a system close must both make it return 2.
    QTest::newRow("right password") << "password" << 1;
    QTest::newRow("X button") << "btnFechar" << 2;
    QTest::newRow("closed by the window system") << "close" << 2;
}

void TestFormSenha::execResult()
{
    QFETCH(QString, action);
    QFETCH(int, result);
    Session s(QDate(2026, 2, 6));
    s.edit = s.dialog.findChild<QLineEdit *>(u"EditSenha"_s);
    QVERIFY2(s.edit, "EditSenha");
    auto *close = s.dialog.findChild<QPushButton *>(u"btnFechar"_s);
    QVERIFY2(close, "btnFechar");
    bool acted = false;
    // The single-shot runs inside exec's event loop, so acted first records whether the dialog is
    // the active modal at that moment.
    QTimer::singleShot(0, this, [&] {
        acted = QApplication::activeModalWidget() == &s.dialog;
        if (action == QLatin1String("password")) {
            QTest::keyClicks(s.edit, u"6220266"_s);
            QTest::keyClick(s.edit, Qt::Key_Return);
        } else if (action == QLatin1String("btnFechar")) {
            QTest::mouseClick(close, Qt::LeftButton);
        } else {
            s.dialog.windowHandle()->close();
        }
        // Whatever went wrong above, the modal loop must end.
        if (s.dialog.isVisible()) {
            // Forcing the end clears acted, so a dialog that needed the fallback fails the later
            // check even if the returned value happened to match.
            acted = false;
            s.dialog.done(-1);
        }
    });
    QCOMPARE(s.dialog.exec(), result);
    QVERIFY2(acted, "the dialog was not the modal window or did not end");
    QVERIFY(s.messages.seen.isEmpty());
}

void TestFormSenha::escapeLeavesOpen()
{
    Session s(QDate(2024, 1, 7));
    QVERIFY2(s.open(), "password dialog controls missing");
    s.type(u"112"_s);
    // Escape goes both to the field and to the dialog. Neither closes the dialog or clears "112",
    // and typing "0247" afterwards completes "1120247", the password for 2024-01-07.
    QTest::keyClick(s.edit, Qt::Key_Escape);
    QTest::keyClick(&s.dialog, Qt::Key_Escape);
    QVERIFY(s.dialog.isVisible());
    QCOMPARE(s.edit->text(), u"112"_s);
    QVERIFY(s.messages.seen.isEmpty());
    // Still usable afterwards.
    QTest::keyClicks(s.edit, u"0247"_s);
    QTest::keyClick(s.edit, Qt::Key_Return);
    QCOMPARE(s.dialog.result(), int(QDialog::Accepted));
}

void TestFormSenha::okPanelRounded()
{
    Session s(QDate(2024, 1, 7));
    auto *panel = s.dialog.findChild<QWidget *>(u"PanelBtnOk"_s);
    QVERIFY2(panel, "PanelBtnOk");
    QVERIFY2(s.open(), "password dialog controls missing");
    // The mask is read after showing. The four corners of the 142x32 panel are cut away, the
    // centre and the band from x 10 to 131 are kept, and the whole bottom row at y 31 is outside.
    const QRegion mask = panel->mask();
    QVERIFY2(!mask.isEmpty(), "the OK panel was not rounded when shown");
    for (const QPoint corner : { QPoint(0, 0), QPoint(141, 0), QPoint(0, 31), QPoint(141, 31) })
        QVERIFY(!mask.contains(corner));
    QVERIFY(mask.contains(QPoint(71, 16)));
    QVERIFY(mask.contains(QRect(10, 0, 122, 31)));
    QVERIFY((mask & QRect(0, 31, 142, 1)).isEmpty());

    // What shows: green inside the outline, the strip's colour in the corner.
    const QImage image = s.dialog.grab().toImage();
    const QPoint topLeft = panel->mapTo(&s.dialog, QPoint(0, 0));
    // A grab of the whole dialog shows the OK panel's green inside the outline and #FBFBFB at the
    // panel's cut corner.
    QCOMPARE(QColor(image.pixel(topLeft + QPoint(10, 20))), QColor(0x37, 0xB4, 0x34));
    QCOMPARE(QColor(image.pixel(topLeft)), QColor(0xFB, 0xFB, 0xFB));
}

void TestFormSenha::globalClearedOnDestruction()
{
    // The global is assigned directly here, so only destruction is tested for resetting it to
    // null.
    FormSenha = new TFormSenha;
    delete FormSenha;
    QCOMPARE(FormSenha, nullptr);
}

// Not a check of behaviour: with VELMO_SCREENSHOT_DIR set, run on a real
// display (Xvfb), it saves the dialog as it appears on the screen.
void TestFormSenha::screenshot()
{
    const QString file = screenshotPath(u"senha.png"_s);
    // screenshotPath gives an empty path when no folder is configured, and the test is skipped.
    if (file.isEmpty())
        QSKIP("set VELMO_SCREENSHOT_DIR to write senha.png there");
    Session s(QDate(2024, 1, 7));
    QVERIFY2(s.open(), "password dialog controls missing");
    s.type(u"1120"_s);
    QCoreApplication::processEvents();
    const QRect area = s.dialog.frameGeometry();
    // The screen grab of the frame area includes what the window system draws around the dialog,
    // which a widget grab would not.
    const QPixmap shot = s.dialog.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    QVERIFY(shot.save(file));
    s.dialog.close();
}

QTEST_MAIN(TestFormSenha)
#include "tst_formsenha.moc"
