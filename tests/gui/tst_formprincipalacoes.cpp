/*
 * Drives the main configuration window through start-up, saving, cancelling, colour choice and
 * logo choice. init writes two INI files into a fresh temporary folder. Each test then builds a
 * window on that folder with a fixed date and answers the window's modal dialogs with a
 * ModalDriver given a list of steps. The password and colour steps defined here add a Seen entry
 * for each modal they handle, check the FormSenha and FormCor globals while their dialogs run, and
 * then press a button or close the window. cleanup requires both globals to be null again and
 * every top-level widget to be gone. Afterwards the files are compared byte for byte to prove what
 * was written and what was not.
 */
#include "BuildSettings.h"
#include "ConfigTables.h"
#include "DialogGlobals.h"
#include "GlowButton.h"
#include "IniFile.h"
#include "ModalDriver.h"
#include "MyUtil.h"
#include "OpenFileDialog.h"
#include "PageControl.h"
#include "Panel.h"
#include "TestFiles.h"
#include "ValueCipher.h"
#include "VelmoError.h"
#include "uFormCor.h"
#include "uFormMensagem.h"
#include "uFormPrincipal.h"
#include "uFormSenha.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <new>
#include <stdexcept>

using namespace Qt::StringLiterals;

// Lets a std::function<void()> be stored in a QTest data column, which the load-failure rows need.
Q_DECLARE_METATYPE(std::function<void()>)

namespace {

// 14 February 2025 is a Friday: day of the week 6 counted from Sunday, then
// month, year and day.
const QDate Day(2025, 2, 14);
// Every window here gets Day from its date function, so this is the password that matches it.
const QString DayPassword = u"62202514"_s;

// Types `password` and presses OK; an empty text closes the dialog with "X".
Step password(const QString &typed)
{
    // A modal that is not the password dialog has its class name recorded and is closed, so an
    // unexpected window cannot hang the run. Problems found while the dialog is open are written
    // into the entry's text, so an empty text means every check inside passed.
    return [typed](QWidget *modal, QList<Seen> &seen) {
        auto *dialog = qobject_cast<TFormSenha *>(modal);
        seen << Seen{ dialog ? u"FormSenha"_s : QString::fromLatin1(modal->metaObject()->className()), {}, {}, {} };
        if (!dialog) {
            modal->close();
            return;
        }
        // The global FormSenha must point at the dialog that is running.
        if (FormSenha != dialog)
            seen.last().text = u"FormSenha does not hold the dialog"_s;
        // The technician takes a moment to type: time enough for the pages
        // to be built behind the dialog, where no setting may be readable yet.
        if (FormPrincipal && !QTest::qWaitFor([] { return FormPrincipal->hasPages(); }))
            seen.last().text += u"no pages built while the dialog waited"_s;
        // Even once the pages exist, the page control must stay hidden while the password is being
        // asked. The text is appended to, so earlier notes are kept.
        if (FormPrincipal && FormPrincipal->hasPages() && FormPrincipal->pcPrincipal->isVisible())
            seen.last().text += u"pages readable behind the password"_s;
        // An empty typed text presses btnFechar, ending the dialog without a password check.
        if (typed.isEmpty()) {
            dialog->findChild<QPushButton *>(u"btnFechar"_s)->click();
            return;
        }
        dialog->findChild<QLineEdit *>(u"EditSenha"_s)->setText(typed);
        dialog->findChild<QPushButton *>(u"btnOk"_s)->click();
    };
}

// Same shape as password: anything but the colour dialog is recorded and closed, and the colour
// dialog is ended with btnConfirma or btnSair.
Step colour(bool confirm)
{
    return [confirm](QWidget *modal, QList<Seen> &seen) {
        auto *dialog = qobject_cast<TFormCor *>(modal);
        seen << Seen{ dialog ? u"FormCor"_s : QString::fromLatin1(modal->metaObject()->className()), {}, {}, {} };
        if (!dialog) {
            modal->close();
            return;
        }
        if (FormCor != dialog)
            seen.last().text = u"FormCor does not hold the dialog"_s;
        dialog->findChild<QPushButton *>(confirm ? u"btnConfirma"_s : u"btnSair"_s)->click();
    };
}

// Enciphers a value with ValueCipher so it can be placed in an INI file as Latin-1 bytes. startUp
// expects the window to show the plain text after loading.
QByteArray enc(const QString &text)
{
    return ValueCipher::encipher(text, 0x33).toLatin1();
}

// CRLF line ends and fixed key order. Tests compare the file byte for byte against this, so any
// load or failed save that rewrites it is caught. The CORES values paint the colour panel and the
// text before any choice is made.
const QByteArray GeralFile = "[DADOS]\r\nSERVIDOR=" + enc(u"api.velmo.local"_s) + "\r\nPORTA=" + enc(u"8080"_s)
    + "\r\n[PDV]\r\nIMPMODELO=1\r\nIMPLOGO=S\r\n[CORES]\r\nESTRUTURA=$00FF0000\r\nTEXTO=$0000FF00\r\n"
      "LOGO=C:\\Velmo\\logo.png\r\n";
// Config.ini holds only the enciphered server. With this file loaded, startUp expects the port and
// user fields to be empty; they keep their design values only when the file is absent.
const QByteArray ConfigFile = "[DADOS]\r\nSERVIDOR=" + enc(u"db.velmo.local"_s) + "\r\n";

// Flattens each entry to "kind [title] text {buttons}" on its own line, so a whole script compares
// as one string. For example, a colour step gives "FormCor []  {}", with two spaces around the
// empty text.
QString messages(const QList<Seen> &seen)
{
    QStringList out;
    for (const Seen &s : seen)
        out << s.kind + u" ["_s + s.title + u"] "_s + s.text + u" {"_s + s.buttons.join(u'|') + u'}';
    return out.join(u"\n"_s);
}

} // namespace

class TestFormPrincipalAcoes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void startUp_data();
    void startUp();
    void anyLoadFailureStillAsksForThePassword_data();
    void anyLoadFailureStillAsksForThePassword();
    void freshInstallSavesTheDesignDatabaseValues();
    void save_data();
    void save();
    void failedSaveKeepsTheWindowAndCanBeRepeated();
    void refusedValueWritesNothing();
    void noSecondSaveWhileOneRuns();
    void cancel_data();
    void cancel();
    void colourButtons_data();
    void colourButtons();
    void logoButtons_data();
    void logoButtons();

private:
    // Shows the window and gives the day's password.
    bool openInUse(TFormPrincipal &window);
    // Resolves a file name inside this test's temporary folder.
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Replaced in each init and reset in cleanup, so every test starts from the two files exactly
    // as GeralFile and ConfigFile give them.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFormPrincipalAcoes::initTestCase()
{
    // Sets the default locale to C for every test, so results do not depend on the machine's
    // locale.
    QLocale::setDefault(QLocale::c());
}

void TestFormPrincipalAcoes::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(writeFile(path(u"ConfigGeral.ini"_s), GeralFile));
    QVERIFY(writeFile(path(u"Config.ini"_s), ConfigFile));
}

void TestFormPrincipalAcoes::cleanup()
{
    // Removes the file dialog runner installed by logoButtons, so it cannot answer a later test's
    // dialog.
    OpenFileDialog::setRunner({});
    // The dialogs must have cleared their globals on destruction. QTRY_VERIFY then polls rather
    // than checking once, giving closed windows time to disappear.
    QCOMPARE(FormSenha, nullptr);
    QCOMPARE(FormCor, nullptr);
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
    m_dir.reset();
}

// Answers one modal with the day's password. Returns true only when the script finished, the
// window became active, and exactly one entry was recorded.
bool TestFormPrincipalAcoes::openInUse(TFormPrincipal &window)
{
    ModalDriver script({ password(DayPassword) });
    window.show();
    if (!QTest::qWaitFor([&] { return script.done(); }))
        return false;
    // Activation is requested explicitly after the dialog, because later key clicks such as Ctrl+S
    // in save go to the active window.
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window) && script.seen.size() == 1;
}

void TestFormPrincipalAcoes::startUp_data()
{
    QTest::addColumn<bool>("pagesLater"); // the program's way: pages built after the first paint
    QTest::addColumn<bool>("withFiles");
    QTest::addColumn<QString>("typed"); // empty: the password dialog is closed
    QTest::addColumn<QString>("errorBoxText"); // empty: no error box
    QTest::addColumn<bool>("inUse");

    // Each of the four cases runs in both page-building modes, giving eight rows.
    for (const bool later : { false, true }) {
        const char *pages = later ? "pages after the first paint" : "pages with the window";
        QTest::addRow("%s: files, right password", pages) << later << true << DayPassword << QString() << true;
        QTest::addRow("%s: files, dialog closed", pages) << later << true << QString() << QString() << false;
        // Without files, an error box about an empty string that is not a valid integer must come
        // before the password, and the password is still asked.
        QTest::addRow("%s: no files: error box, then the password", pages)
            << later << false << DayPassword << u"'' is not a valid integer value"_s << true;
        QTest::addRow("%s: no files, dialog closed", pages)
            << later << false << QString() << u"'' is not a valid integer value"_s << false;
    }
}

void TestFormPrincipalAcoes::startUp()
{
    QFETCH(bool, pagesLater);
    QFETCH(bool, withFiles);
    QFETCH(QString, typed);
    QFETCH(QString, errorBoxText);
    QFETCH(bool, inUse);

    // init always writes both files, so rows without files remove them here.
    if (!withFiles) {
        QVERIFY(QFile::remove(path(u"ConfigGeral.ini"_s)));
        QVERIFY(QFile::remove(path(u"Config.ini"_s)));
    }
    TFormPrincipal window(
        m_dir->path(), [] { return Day; }, nullptr,
        pagesLater ? TFormPrincipal::Pages::AfterFirstPaint : TFormPrincipal::Pages::WithWindow);
    // With AfterFirstPaint, no page, tabPDV included, may exist right after construction.
    if (pagesLater) {
        QVERIFY(!window.hasPages());
        QVERIFY(!window.findChild<QWidget *>(u"tabPDV"_s));
    } else {
        // With pages built at once, the Data Base page is made active first, so the later check
        // proves that start-up switches to the PDV page.
        window.pcPrincipal->setActivePage(window.tabDataBase);
    }
    // The error box step is listed first only when an error box is expected, ahead of the password
    // step.
    QList<Step> steps;
    if (!errorBoxText.isEmpty())
        steps << errorBox();
    steps << password(typed);
    ModalDriver script(steps);
    window.show();
    QTRY_VERIFY(script.done());

    QCOMPARE(window.LabelTitulo->text(), u"Configurador do Sistema Velmo"_s);
    if (!errorBoxText.isEmpty()) {
        QCOMPARE(script.seen.first().kind, u"ErrorBox"_s);
        QVERIFY2(script.seen.first().text.contains(errorBoxText), qPrintable(script.seen.first().text));
        QCOMPARE(script.seen.first().buttons, QStringList{ u"OK"_s });
    }
    // The password step's text must be empty: FormSenha held the dialog, pages were built while it
    // waited, and the page control stayed hidden.
    QCOMPARE(script.seen.last().kind, u"FormSenha"_s);
    QCOMPARE(script.seen.last().text, QString());
    // The fields were loaded before the password was asked.
    QCOMPARE(window.edServer->text(), withFiles ? u"api.velmo.local"_s : QString());
    QCOMPARE(window.EditLogo->text(), withFiles ? u"C:\\Velmo\\logo.png"_s : QString());
    // Without Config.ini page "Data Base" keeps its design contents.
    QCOMPARE(window.EditPortaDB->text(), withFiles ? QString() : u"1433"_s);
    QCOMPARE(window.EditUserDB->text(), withFiles ? QString() : u"sa"_s);
    QCOMPARE(window.editServerDB->text(), withFiles ? u"db.velmo.local"_s : QString());
    // The pages become visible only after the right password.
    QCOMPARE(window.pcPrincipal->isVisible(), inUse);

    if (inUse) {
        QVERIFY(window.isVisible());
        QCOMPARE(window.pcPrincipal->activePage(), window.tabPDV);
        // Shown again, the window does not ask again.
        window.hide();
        window.show();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(script.seen.size(), steps.size());
    } else {
        // Closing the password dialog must leave the window hidden; the check polls because this
        // may happen later in the event loop.
        QTRY_VERIFY(!window.isVisible());
    }
    QCOMPARE(FormSenha, nullptr);
    // Loading and the password never write.
    QCOMPARE(readFile(path(u"ConfigGeral.ini"_s)), withFiles ? GeralFile : QByteArray());
    QCOMPARE(readFile(path(u"Config.ini"_s)), withFiles ? ConfigFile : QByteArray());
    // Without files, none is created, so neither loading nor the password writes a file.
    QCOMPARE(QFile::exists(path(u"ConfigGeral.ini"_s)), withFiles);
}

void TestFormPrincipalAcoes::anyLoadFailureStillAsksForThePassword_data()
{
    QTest::addColumn<std::function<void()>>("failingLoad");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("rightPassword");

    // Four kinds of thrown value: the program's own error, a standard exception, bad_alloc and a
    // plain int. The first two show their own message; bad_alloc and the int show fixed texts.
    const std::function<void()> velmo = [] { throw VelmoError(u"falha própria"_s); };
    const std::function<void()> standard = [] { throw std::runtime_error("falha da biblioteca"); };
    const std::function<void()> memory = [] { throw std::bad_alloc(); };
    const std::function<void()> foreign = [] { throw 42; };
    QTest::newRow("our error, right password") << velmo << u"falha própria"_s << true;
    QTest::newRow("std::exception, right password") << standard << u"falha da biblioteca"_s << true;
    QTest::newRow("std::exception, dialog closed") << standard << u"falha da biblioteca"_s << false;
    QTest::newRow("bad_alloc, right password") << memory << u"Memória insuficiente."_s << true;
    QTest::newRow("not an exception class, dialog closed") << foreign << u"Erro desconhecido."_s << false;
}

void TestFormPrincipalAcoes::anyLoadFailureStillAsksForThePassword()
{
    QFETCH(std::function<void()>, failingLoad);
    QFETCH(QString, shown);
    QFETCH(bool, rightPassword);

    TFormPrincipal window(m_dir->path(), [] { return Day; });
    // loadForTest replaces loading with the throwing function. An error box and then the password
    // dialog must still follow, in that order.
    window.loadForTest = failingLoad;
    ModalDriver script({ errorBox(), password(rightPassword ? DayPassword : QString()) });
    window.show();
    QTRY_VERIFY(script.done());
    QCOMPARE(script.seen.size(), 2);
    QCOMPARE(script.seen[0].kind, u"ErrorBox"_s);
    QCOMPARE(script.seen[0].text, shown);
    QCOMPARE(script.seen[1].kind, u"FormSenha"_s);
    QCOMPARE(script.seen[1].text, QString());
    if (rightPassword) {
        QVERIFY(window.isVisible());
        QVERIFY(window.pcPrincipal->isVisible());
        QCOMPARE(window.pcPrincipal->activePage(), window.tabPDV);
    } else {
        QTRY_VERIFY(!window.isVisible());
        QVERIFY(!window.pcPrincipal->isVisible());
    }
}

void TestFormPrincipalAcoes::freshInstallSavesTheDesignDatabaseValues()
{
    // A fresh install: both files are removed, so start-up shows an error box before the password.
    QVERIFY(QFile::remove(path(u"ConfigGeral.ini"_s)));
    QVERIFY(QFile::remove(path(u"Config.ini"_s)));
    TFormPrincipal window(m_dir->path(), [] { return Day; });
    {
        // The block ends this driver before the save script below is created.
        ModalDriver start({ errorBox(), password(DayPassword) });
        window.show();
        QTRY_VERIFY(start.done());
    }
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(window.EditPortaDB->text(), u"1433"_s);
    window.EditCorEst->setText(u"0"_s);
    window.EditCorTextos->setText(u"0"_s);

    ModalDriver saved({ message(u"OK"_s) });
    QTest::mouseClick(window.SpeedButton19, Qt::LeftButton);
    QTRY_VERIFY(saved.done());
    // A successful save shows its message and then hides the window.
    QTRY_VERIFY(!window.isVisible());

    const TIniFile config(path(u"Config.ini"_s));
    const auto stored = [&config](const char *key) {
        // Each stored value is passed through TUtil::Crypt with "D" before comparing, so the
        // expectations below are plain text.
        return TUtil::Crypt(u"D"_s, config.ReadString(u"DADOS"_s, QString::fromLatin1(key), {}));
    };
    // The Data Base page's design values are saved although no file supplied them, with the
    // password taken from BuildSettings::DefaultDbPassword. The server stays empty.
    QCOMPARE(stored("PORTA"), u"1433"_s);
    QCOMPARE(stored("USUARIO"), u"sa"_s);
    QCOMPARE(stored("SENHA"), QString::fromUtf16(BuildSettings::DefaultDbPassword));
    QCOMPARE(stored("SERVIDOR"), QString());
}

void TestFormPrincipalAcoes::save_data()
{
    QTest::addColumn<bool>("byKey");
    // Both rows must trigger the same save: the Salvar button, or Ctrl+S typed while a field has
    // focus.
    QTest::newRow("Salvar button") << false;
    QTest::newRow("Ctrl+S in a field") << true;
}

void TestFormPrincipalAcoes::save()
{
    QFETCH(bool, byKey);
    TFormPrincipal window(m_dir->path(), [] { return Day; });
    QVERIFY(openInUse(window));
    window.EditPortaAcbr->setText(u"COM4"_s);
    window.chkAtacado->setChecked(true);

    ModalDriver script({ message(u"OK"_s) });
    if (byKey) {
        window.edServer->setFocus();
        QTest::keyClick(window.edServer, Qt::Key_S, Qt::ControlModifier);
    } else {
        QTest::mouseClick(window.SpeedButton19, Qt::LeftButton);
    }
    QTRY_VERIFY(script.done());
    QTRY_VERIFY(!window.isVisible());

    QCOMPARE(script.seen.size(), 1);
    QCOMPARE(script.seen[0].kind, u"FormMensagem"_s);
    QCOMPARE(script.seen[0].title, u"Aviso"_s);
    QCOMPARE(script.seen[0].text, u"Configuração Salva Com Sucesso, o Programa Será Fechado"_s);
    QCOMPARE(script.seen[0].buttons, QStringList{ u"OK"_s });
    const QByteArray geral = readFile(path(u"ConfigGeral.ini"_s));
    // Matching with CRLF on both sides finds whole lines. Changed fields (IMPPORTA, ATACADO) are
    // written and untouched ones (IMPMODELO) are kept, and Config.ini must gain a SENHA key.
    QVERIFY2(geral.contains("\r\nIMPPORTA=COM4\r\n"), geral.constData());
    QVERIFY2(geral.contains("\r\nATACADO=S\r\n"), geral.constData());
    QVERIFY2(geral.contains("\r\nIMPMODELO=1\r\n"), geral.constData());
    QVERIFY(readFile(path(u"Config.ini"_s)).contains("\r\nSENHA="));
}

void TestFormPrincipalAcoes::failedSaveKeepsTheWindowAndCanBeRepeated()
{
    TFormPrincipal window(m_dir->path(), [] { return Day; });
    QVERIFY(openInUse(window));
    // A folder where the file should be cannot be replaced.
    QVERIFY(QFile::remove(path(u"ConfigGeral.ini"_s)));
    // A folder now stands where ConfigGeral.ini was.
    QVERIFY(QDir(m_dir->path()).mkdir(u"ConfigGeral.ini"_s));
    window.EditPortaAcbr->setText(u"COM5"_s);

    {
        ModalDriver script({ message(u"OK"_s) });
        window.Ac_Salvar->trigger();
        QTRY_VERIFY(script.done());
        QCOMPARE(script.seen.size(), 1);
        QCOMPARE(script.seen[0].title, u"Aviso"_s);
        // The failure message is a fixed prefix followed by the error text, which names the file
        // with native separators.
        QCOMPARE(script.seen[0].text,
            u"Não Foi Possível Gravar a Configuração: Unable to write to "_s
                + QDir::toNativeSeparators(QDir(m_dir->path()).filePath(u"ConfigGeral.ini"_s)));
        QCOMPARE(script.seen[0].buttons, QStringList{ u"OK"_s });
    }
    // After the failure the window stays open, the field keeps COM5 and Config.ini is unchanged.
    // Once the folder is removed, the same action must succeed.
    QVERIFY(window.isVisible());
    QCOMPARE(window.EditPortaAcbr->text(), u"COM5"_s);
    QCOMPARE(readFile(path(u"Config.ini"_s)), ConfigFile);

    QVERIFY(QDir(m_dir->path()).rmdir(u"ConfigGeral.ini"_s));
    ModalDriver script({ message(u"OK"_s) });
    window.Ac_Salvar->trigger();
    QTRY_VERIFY(script.done());
    QCOMPARE(
        messages(script.seen), u"FormMensagem [Aviso] Configuração Salva Com Sucesso, o Programa Será Fechado {OK}"_s);
    QTRY_VERIFY(!window.isVisible());
    QVERIFY(readFile(path(u"ConfigGeral.ini"_s)).contains("\r\nIMPPORTA=COM5\r\n"));
}

void TestFormPrincipalAcoes::refusedValueWritesNothing()
{
    TFormPrincipal window(m_dir->path(), [] { return Day; });
    QVERIFY(openInUse(window));
    window.EditPortaAcbr->setText(u"COM6"_s);
    // This password text is refused. The message names the field and its page, and neither file
    // changes, not even ConfigGeral.ini, whose own COM6 change was valid.
    window.EditSenhaDB->setText(u"preço €5"_s);

    ModalDriver script({ message(u"OK"_s) });
    window.Ac_Salvar->trigger();
    QTRY_VERIFY(script.done());
    QCOMPARE(script.seen.size(), 1);
    QVERIFY2(script.seen[0].text.startsWith(
                 u"Não Foi Possível Gravar a Configuração: o campo \"Senha\" da página \"Data Base\" "_s),
        qPrintable(script.seen[0].text));
    QVERIFY(window.isVisible());
    QCOMPARE(readFile(path(u"ConfigGeral.ini"_s)), GeralFile);
    QCOMPARE(readFile(path(u"Config.ini"_s)), ConfigFile);
}

void TestFormPrincipalAcoes::noSecondSaveWhileOneRuns()
{
    TFormPrincipal window(m_dir->path(), [] { return Day; });
    QVERIFY(openInUse(window));
    // While the first save's message is up, the step calls Ac_SalvarExecute directly. The call
    // must return (secondReturned) without opening a second message, so exactly one entry is
    // recorded.
    bool secondReturned = false;
    // While the first save shows its message, a second one is asked for.
    ModalDriver script({ [&](QWidget *modal, QList<Seen> &seen) {
        window.Ac_SalvarExecute();
        secondReturned = true;
        message(u"OK"_s)(modal, seen);
    } });
    window.Ac_Salvar->trigger();
    QTRY_VERIFY(script.done());
    QVERIFY(secondReturned);
    QCOMPARE(
        messages(script.seen), u"FormMensagem [Aviso] Configuração Salva Com Sucesso, o Programa Será Fechado {OK}"_s);
    QTRY_VERIFY(!window.isVisible());
}

void TestFormPrincipalAcoes::cancel_data()
{
    QTest::addColumn<QString>("control"); // "SpeedButton18", "btnFechar", or "" for the system's close
    QTest::addColumn<QString>("answer"); // "" closes the question without a button
    QTest::addColumn<bool>("closes");

    QTest::newRow("Cancelar, SIM") << u"SpeedButton18"_s << u"SIM"_s << true;
    QTest::newRow("Cancelar, NÃO") << u"SpeedButton18"_s << u"NÃO"_s << false;
    QTest::newRow("Cancelar, question closed") << u"SpeedButton18"_s << QString() << false;
    QTest::newRow("X, SIM") << u"btnFechar"_s << u"SIM"_s << true;
    QTest::newRow("X, NÃO") << u"btnFechar"_s << u"NÃO"_s << false;
    QTest::newRow("X, question closed") << u"btnFechar"_s << QString() << false;
    // Closed by the system (the task bar, the window manager): no question, nothing written.
    QTest::newRow("closed by the system") << QString() << QString() << true;
}

void TestFormPrincipalAcoes::cancel()
{
    QFETCH(QString, control);
    QFETCH(QString, answer);
    QFETCH(bool, closes);

    TFormPrincipal window(m_dir->path(), [] { return Day; });
    QVERIFY(openInUse(window));
    window.EditPortaAcbr->setText(u"COM8"_s);

    // A system close asks nothing: the empty script records nothing and close() must succeed.
    if (control.isEmpty()) {
        ModalDriver script({});
        QVERIFY(window.close());
        QCoreApplication::processEvents();
        QCOMPARE(messages(script.seen), QString());
    } else {
        auto *button = window.findChild<QToolButton *>(control);
        QVERIFY2(button, qPrintable(control));
        ModalDriver script({ message(answer) });
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(script.done());
        // Cancelar and X ask the same question, and only SIM closes. In every row the field keeps
        // COM8 and neither file changes, so cancelling never writes.
        QCOMPARE(messages(script.seen), u"FormMensagem [Pergunta] Deseja Cancelar Alterações e Sair? {SIM|NÃO}"_s);
    }
    if (closes)
        QTRY_VERIFY(!window.isVisible());
    else
        QVERIFY(window.isVisible());
    QCOMPARE(window.EditPortaAcbr->text(), u"COM8"_s);
    QCOMPARE(readFile(path(u"ConfigGeral.ini"_s)), GeralFile);
    QCOMPARE(readFile(path(u"Config.ini"_s)), ConfigFile);
}

void TestFormPrincipalAcoes::colourButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("panelAfter"); // PanelEst background
    QTest::addColumn<QString>("textAfter"); // LabelTxt text colour

    // The files paint the panel blue and the text green.
    QTest::newRow("structure colour confirmed")
        << u"btCorEst"_s << u"EditCorEst"_s << true << u"#ff0000"_s << u"#00ff00"_s;
    // Cancelling keeps both loaded colours; confirming changes only the colour the pressed button
    // belongs to.
    QTest::newRow("structure colour cancelled")
        << u"btCorEst"_s << u"EditCorEst"_s << false << u"#0000ff"_s << u"#00ff00"_s;
    QTest::newRow("text colour confirmed")
        << u"btCorTextos"_s << u"EditCorTextos"_s << true << u"#0000ff"_s << u"#ff0000"_s;
    QTest::newRow("text colour cancelled")
        << u"btCorTextos"_s << u"EditCorTextos"_s << false << u"#0000ff"_s << u"#00ff00"_s;
}

void TestFormPrincipalAcoes::colourButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(bool, confirm);
    QFETCH(QString, panelAfter);
    QFETCH(QString, textAfter);

    TFormPrincipal window(m_dir->path(), [] { return Day; });
    QVERIFY(openInUse(window));
    auto *edit = window.findChild<QLineEdit *>(field);
    QVERIFY2(edit, qPrintable(field));
    const QString before = edit->text();

    // The colour step records no title, text or buttons, hence "FormCor []  {}". The dialog must
    // have cleared FormCor once it closed.
    ModalDriver script({ colour(confirm) });
    QTest::mouseClick(window.findChild<QToolButton *>(button), Qt::LeftButton);
    QTRY_VERIFY(script.done());
    QCOMPARE(messages(script.seen), u"FormCor []  {}"_s);
    QCOMPARE(FormCor, nullptr);
    // Confirming without choosing writes $000000FF into the field, and the expected rows show it
    // as #ff0000 on the panel or on the text.
    QCOMPARE(edit->text(), confirm ? u"$000000FF"_s : before);
    QCOMPARE(window.PanelEst->palette().color(QPalette::Window).name(), panelAfter);
    QCOMPARE(window.LabelTxt->palette().color(QPalette::WindowText).name(), textAfter);
}

void TestFormPrincipalAcoes::logoButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("chosen"); // empty: cancelled

    // A path with a space, and a file that is not a PNG, are both taken as chosen.
    QTest::newRow("software house logo chosen") << u"SpeedButton3"_s << u"EditLogo"_s << u"/srv/logos/velmo logo.png"_s;
    QTest::newRow("software house logo cancelled") << u"SpeedButton3"_s << u"EditLogo"_s << QString();
    QTest::newRow("shop logo of another type") << u"SpeedButton1"_s << u"EditLogoEst"_s << u"/srv/loja.bmp"_s;
    QTest::newRow("shop logo cancelled") << u"SpeedButton1"_s << u"EditLogoEst"_s << QString();
}

void TestFormPrincipalAcoes::logoButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, chosen);

    TFormPrincipal window(m_dir->path(), [] { return Day; });
    QVERIFY(openInUse(window));
    auto *edit = window.findChild<QLineEdit *>(field);
    QVERIFY2(edit, qPrintable(field));
    const QString before = edit->text();

    int shown = 0;
    // The runner replaces showing the dialog. It counts calls, checks the dialog's settings inside
    // an inner void lambda, because QCOMPARE returns from the function it is in and this runner
    // must return a QString, and returns the row's choice; an empty choice means cancelled.
    OpenFileDialog::setRunner([&](QFileDialog &dialog) {
        ++shown;
        [&] {
            QCOMPARE(dialog.windowTitle(), u"Selecione a Imagem"_s);
            QCOMPARE(dialog.nameFilters(), (QStringList{ u"Arquivos PNG (*.png)"_s, u"Todos os Arquivos (*.*)"_s }));
            QCOMPARE(dialog.selectedNameFilter(), u"Arquivos PNG (*.png)"_s);
            QCOMPARE(dialog.defaultSuffix(), u"png"_s);
            QCOMPARE(dialog.directory().absolutePath(), QDir(QCoreApplication::applicationDirPath()).absolutePath());
            QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
        }();
        return chosen;
    });
    QTest::mouseClick(window.findChild<QToolButton *>(button), Qt::LeftButton);
    // One click runs the dialog once. The field takes the choice with native separators, or keeps
    // its text when cancelled.
    QCOMPARE(shown, 1);
    QCOMPARE(edit->text(), chosen.isEmpty() ? before : QDir::toNativeSeparators(chosen));
}

QTEST_MAIN(TestFormPrincipalAcoes)
#include "tst_formprincipalacoes.moc"
