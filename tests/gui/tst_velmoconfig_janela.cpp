// velmo-config and the main window's save, given the same values, leave the
// same bytes in both files. The only freedom is the cipher's random start
// byte: an enciphered value may differ in its digits, never in what it
// deciphers to or in its length.
#include "ConfigSchema.h"
#include "ConfigTables.h"
#include "IniFile.h"
#include "ModalDriver.h"
#include "MyUtil.h"
#include "PageControl.h"
#include "ValueCipher.h"
#include "VelmoConfig.h"
#include "VelmoError.h"
#include "uFormPrincipal.h"
#include "uFormSenha.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <span>

using namespace Qt::StringLiterals;

namespace {

using Values = QMap<QString, QString>; // alias -> value as the window shows it
// A fixed day handed to the window and to velmo-config, so both work with the same date in every
// run.
const QDate Today(2024, 1, 15);
// Given to velmo-config as the daily password variable and typed into the password dialog.
const QString TodaysPassword = u"21202415"_s;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed check here returns from this helper only; the calling test goes on but is already
    // marked failed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void setControl(QWidget *form, const QString &name, const QString &shown)
{
    // Tried in order: line edit, combo box, check box. An editable combo gets the text typed, a
    // fixed one selects the matching entry (index -1 if none), and a check box is ticked only for
    // "S".
    if (auto *edit = form->findChild<QLineEdit *>(name))
        edit->setText(shown);
    else if (auto *list = form->findChild<QComboBox *>(name); list && list->isEditable())
        list->setEditText(shown);
    else if (list)
        list->setCurrentIndex(list->findText(shown));
    else if (auto *box = form->findChild<QCheckBox *>(name))
        box->setChecked(shown == u"S");
    else
        QFAIL(qPrintable(u"no control "_s + name));
}

// Linear search of ConfigTables for the row whose setting has this alias; an unknown alias gives
// an empty name, which then makes setControl fail.
QString controlOf(const QString &alias)
{
    for (const ConfigTables::File &file : ConfigTables::Files)
        for (const ConfigTables::Row &row : file.rows)
            if (row.setting->alias == alias)
                return row.control.toString();
    return {};
}

// A line with the blanks around its "=" taken out: the window rewrites every
// key, velmo-config leaves a key it does not change as the file spells it.
QString normalLine(const QByteArray &line)
{
    const QString text = QString::fromLatin1(line);
    const qsizetype equals = text.indexOf(u'=');
    // Example: "Servidor = AB12\r" becomes "Servidor=AB12\r". The \r is put back because trimmed
    // removes it and the pattern in compareFiles needs it. A line without '=' is kept as it is.
    return equals < 0 ? text : text.left(equals).trimmed() + u'=' + text.mid(equals + 1).trimmed() + u'\r';
}

// Two files are the same but for enciphered values that decipher alike.
void compareFiles(const QByteArray &cli, const QByteArray &window, const QString &name)
{
    // Splitting on \n keeps each \r, so a difference in line ends shows as a differing line.
    const QList<QByteArray> a = cli.split('\n');
    const QList<QByteArray> b = window.split('\n');
    // An extra or missing line fails here, before any line is compared.
    QCOMPARE(a.size(), b.size());
    // Captures the key up to and including '=', then an even run of upper-case hex digits that
    // ends the line before \r.
    static const QRegularExpression enciphered(u"^([^=]*=)((?:[0-9A-F]{2})+)\r$"_s);
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Identical lines pass; only a differing pair must be enciphered values.
        if (a[i] == b[i])
            continue;
        const auto ma = enciphered.match(normalLine(a[i]));
        const auto mb = enciphered.match(normalLine(b[i]));
        // A differing pair must have the same key text once blanks around '=' are ignored.
        QVERIFY2(ma.hasMatch() && mb.hasMatch() && ma.captured(1) == mb.captured(1),
            qPrintable(name + u": "_s + QString::fromLatin1(a[i]) + u" | "_s + QString::fromLatin1(b[i])));
        // Same hex length and the same TUtil::Crypt result with "D" for both; the digits
        // themselves may differ.
        QCOMPARE(ma.captured(2).size(), mb.captured(2).size());
        QCOMPARE(TUtil::Crypt(u"D"_s, ma.captured(2)), TUtil::Crypt(u"D"_s, mb.captured(2)));
    }
}

// The window's save over `folder`: loads what is there, sets `values`, saves.
void saveThroughTheWindow(const QString &folder, const Values &values)
{
    // The lambda fixes the window's today to Today.
    TFormPrincipal form(folder, [] { return Today; });
    form.runFormShowOnFirstShow = false;
    try {
        form.CarregaConfig();
    } catch (const VelmoError &) {
        // A missing colour; the other values are loaded.
    }
    // Values go in through the controls a user would edit, so GravaConfig saves them as it would
    // after typing.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        setControl(&form, controlOf(it.key()), it.value());
    form.GravaConfig();
}

VelmoConfig::Result applyThroughVelmoConfig(const QString &folder, const Values &values)
{
    // The values go in as one JSON object read from input, named by "-" after aplicar, with
    // --pasta naming the folder.
    QJsonObject desired;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        desired.insert(it.key(), it.value());
    QByteArray json = QJsonDocument(desired).toJson();
    // QBuffer reads json in place, so json has to stay alive until run returns.
    QBuffer input(&json);
    input.open(QIODevice::ReadOnly);
    VelmoConfig::Context context;
    context.arguments = QStringList{ u"aplicar"_s, u"-"_s, u"--pasta"_s, folder };
    context.input = &input;
    // The password and the day are set on the context, so this run sees the same ones as the
    // window in these tests.
    context.dailyPasswordVariable = TodaysPassword;
    context.today = [] { return Today; };
    return VelmoConfig::run(context);
}

// A file's text: UTF-16 after its byte-order mark, else one character per byte.
QString textOf(const QByteArray &bytes)
{
    // FF FE marks little-endian UTF-16; the mark is skipped, and an odd trailing byte is dropped
    // by the division.
    if (bytes.startsWith("\xFF\xFE"))
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    return QString::fromLatin1(bytes);
}

// velmo-config run in-process over `folder`.
VelmoConfig::Result velmoConfig(const QString &folder, const QStringList &args, QByteArray input = {})
{
    // input is taken by value and outlives the buffer reading it; it defaults to empty.
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    VelmoConfig::Context context;
    // The folder always comes last, after the caller's command and values.
    context.arguments = args + QStringList{ u"--pasta"_s, folder };
    context.input = &in;
    context.dailyPasswordVariable = TodaysPassword;
    context.today = [] { return Today; };
    return VelmoConfig::run(context);
}

// The modal windows the real main window shows when it starts on `folder`
// and is given the day's password: just the password dialog when the files
// load without a message.
QStringList modalsWhenOpened(const QString &folder)
{
    TFormPrincipal window(folder, [] { return Today; });
    // The callback records each modal it is given by class name, plus a message box's text. It
    // closes anything but the password dialog and answers that one with TodaysPassword and OK.
    ModalDriver script({ [](QWidget *modal, QList<Seen> &seen) {
        auto *dialog = qobject_cast<TFormSenha *>(modal);
        // The three other fields start empty; only a message box's text is filled in.
        seen << Seen{ QString::fromLatin1(modal->metaObject()->className()), {}, {}, {} };
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            seen.last().text = box->text();
        if (!dialog) {
            modal->close();
            return;
        }
        dialog->findChild<QLineEdit *>(u"EditSenha"_s)->setText(TodaysPassword);
        dialog->findChild<QPushButton *>(u"btnOk"_s)->click();
    } });
    window.show();
    // Waits up to 10 s for the script to finish and pcPrincipal to show, the sign used here that
    // the window came into use.
    const bool done = QTest::qWaitFor([&] { return script.done() && window.pcPrincipal->isVisible(); }, 10000);
    window.close();
    QStringList seen;
    for (const Seen &s : std::as_const(script.seen))
        seen << s.kind + (s.text.isEmpty() ? QString() : u": "_s + s.text);
    // A timeout adds an entry, so the caller's comparison with TFormSenha alone fails and shows
    // it.
    if (!done)
        seen << u"(the window did not come into use)"_s;
    return seen;
}

// A random value of the setting's kind, one the terminal's files hold as it is.
QString randomValue(const ConfigSchema::Setting &setting, QRandomGenerator &random)
{
    // Picks one of the listed values, each with the same chance.
    const auto pick = [&random](std::initializer_list<QString> values) {
        return *(values.begin() + random.bounded(int(values.size())));
    };
    switch (setting.kind) {
    case ConfigSchema::ValueKind::Text:
        // Includes an empty value, a comma decimal, a UNC path and the characters '=', ';' and '#'
        // inside a value.
        return pick({ u"COM3"_s, u"0,6"_s, QString(), u"C:\\Logos\\Padaria São João [1].png"_s,
            u"\\\\servidor\\impressora"_s, u"a=b;c # d"_s });
    case ConfigSchema::ValueKind::Enciphered:
        return pick({ u"api.velmo.local"_s, u"10.0.0.5\\SQLEXPRESS"_s, u"VELMO_PRODUÇÃO"_s, u"8080"_s, QString(),
            u"p\"a's"_s });
    case ConfigSchema::ValueKind::Secret:
        // Secrets carry quotes, '#' and non-ASCII letters; none of them is empty.
        return pick({ u"s3nh@"_s, u"p\"a's#s"_s, u"Zq9!segredo"_s, u"çé ü"_s });
    case ConfigSchema::ValueKind::SimNao:
        return pick({ u"S"_s, u"N"_s });
    case ConfigSchema::ValueKind::PrinterModel:
        return ConfigSchema::PrinterModels[random.bounded(int(ConfigSchema::PrinterModels.size()))].toString();
    case ConfigSchema::ValueKind::NfceItem:
        return ConfigSchema::NfceItems[random.bounded(int(ConfigSchema::NfceItems.size()))].toString();
    case ConfigSchema::ValueKind::Colour:
        // Either a decimal below 0x1000000 or "$00" and six upper-case hex digits, e.g. 255 as
        // "$000000FF".
        return random.bounded(2)
            ? QString::number(random.bounded(0x1000000))
            : u"$00"_s + QString::number(random.bounded(0x1000000), 16).toUpper().rightJustified(6, u'0');
    }
    Q_UNREACHABLE();
}

QByteArray utf16File(const QString &text)
{
    // FF FE, then the string's UTF-16 code units in memory order: the form textOf reads back.
    return QByteArray("\xFF\xFE", 2)
        + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
}
} // namespace

class TestVelmoConfigJanela : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameFilesAsTheWindow_data();
    void sameFilesAsTheWindow();
    void bothKeepWhatTheyDoNotWrite_data();
    void bothKeepWhatTheyDoNotWrite();
    void whatVelmoConfigWritesOpensInTheWindow();
};

void TestVelmoConfigJanela::sameFilesAsTheWindow_data()
{
    QTest::addColumn<QByteArray>("geral"); // null: no file
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<Values>("values");
    QTest::addColumn<Values>("typedInTheWindow"); // set in the window only

    // The window's first save writes the colours as empty as they load;
    // velmo-config writes the colours the preview shows.
    QTest::newRow("no files yet, a value of Config.ini only")
        << QByteArray() << QByteArray() << Values{ { u"banco_servidor"_s, u"srv"_s } }
        << Values{ { u"cor_estruturas"_s, u"$00C0C0C0"_s }, { u"cor_txt_estruturas"_s, u"$00000000"_s } };
    QTest::newRow("no files yet") << QByteArray() << QByteArray()
                                  << Values{ { u"impressora_modelo"_s, u"ppEscDaruma"_s },
                                         { u"impressao_nfce"_s, u"REDUZIDA"_s }, { u"imp_logo"_s, u"S"_s },
                                         { u"cor_estruturas"_s, u"$00FF8000"_s }, { u"cor_txt_estruturas"_s, u"255"_s },
                                         { u"api_servidor"_s, u"api.velmo.local"_s }, { u"margem_e"_s, u"1,5"_s },
                                         { u"logo_softwarehouse"_s, u"C:\\Logos\\Padaria São João.png"_s },
                                         { u"banco_senha"_s, u"p\"a's#s"_s }, { u"banco_nome"_s, u"VELMO"_s } }
                                  << Values();

    // Section and key names in other letter case, blanks around '=', a comment line, and keys and
    // a section outside the settings, next to a value enciphered with ValueCipher::encipher and 7.
    const QByteArray foreignGeral
        = "; Configura\xe7\xe3o do PDV\r\n[dados]\r\nServidor = " + ValueCipher::encipher(u"velho"_s, 7).toLatin1()
        + "\r\nEXTRA=manter\r\n\r\n[OUTRA]\r\nCHAVE=valor\r\n[Pdv]\r\nimpmodelo=5\r\nIMPCORTAP=S\r\n"
          "[CORES]\r\nESTRUTURA=$000000FF\r\nTEXTO=0\r\n";
    // Config.ini likewise mixes a lower-case enciphered key with a key and a section outside the
    // settings.
    const QByteArray foreignConfig = "[DADOS]\r\nsenha=" + ValueCipher::encipher(u"antiga"_s, 9).toLatin1()
        + "\r\nTIMEOUT=30\r\n[LOG]\r\nNIVEL=2\r\n";
    QTest::newRow("files of other programs, keys in other case, keys missing")
        << foreignGeral << foreignConfig
        << Values{ { u"api_servidor"_s, u"novo"_s }, { u"cortar_papel"_s, u"N"_s }, { u"atacado"_s, u"S"_s },
               { u"banco_usuario"_s, u"gerente"_s } }
        << Values();

    // The window rewrites Config.ini with new start bytes; velmo-config
    // leaves it alone: the same values either way.
    QByteArray completeConfig = "[DADOS]\r\n";
    // Every DADOS key is filled with its own lower-case name enciphered with 3, e.g. SERVIDOR
    // holds the cipher of "servidor".
    for (const char *key : { "SERVIDOR", "BANCO", "PORTA", "USUARIO", "SENHA" })
        completeConfig
            += key + ("=" + ValueCipher::encipher(QString::fromLatin1(key).toLower(), 3).toLatin1()) + "\r\n";
    // compareFiles accepts the window's rewritten Config.ini only because each differing line has
    // the same length and deciphers alike.
    QTest::newRow("one file changes") << foreignGeral << completeConfig
                                      << Values{ { u"impressora_modelo"_s, u"ppExterno"_s } } << Values();
}

void TestVelmoConfigJanela::sameFilesAsTheWindow()
{
    QFETCH(QByteArray, geral);
    QFETCH(QByteArray, config);
    QFETCH(Values, values);
    QFETCH(Values, typedInTheWindow);

    // Each program gets its own folder with the same starting files, so neither sees the other's
    // output.
    QTemporaryDir windowDir, cliDir;
    for (const QTemporaryDir *dir : { &windowDir, &cliDir }) {
        // A null column means no file; an empty but non-null one would write an empty file.
        if (!geral.isNull())
            writeFile(dir->filePath(u"ConfigGeral.ini"_s), geral);
        if (!config.isNull())
            writeFile(dir->filePath(u"Config.ini"_s), config);
    }

    // The window also gets typedInTheWindow, which overrides any alias also in values;
    // velmo-config gets values alone.
    Values inTheWindow = values;
    inTheWindow.insert(typedInTheWindow);
    saveThroughTheWindow(windowDir.path(), inTheWindow);
    const VelmoConfig::Result result = applyThroughVelmoConfig(cliDir.path(), values);
    // Every row asks for a change, so the run must report Changed; its error output becomes the
    // failure message.
    QVERIFY2(result.exitCode == VelmoConfig::Changed, result.err.constData());

    for (const QString &name : { u"ConfigGeral.ini"_s, u"Config.ini"_s }) {
        const QByteArray cli = readFile(cliDir.filePath(name));
        // Both files must exist after velmo-config, even in rows that start with none.
        QVERIFY(!cli.isEmpty());
        compareFiles(cli, readFile(windowDir.filePath(name)), name);
    }
}

void TestVelmoConfigJanela::bothKeepWhatTheyDoNotWrite_data()
{
    QTest::addColumn<QByteArray>("geral");
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QStringList>("foreignLines"); // lines of other programs, with their line ends
    QTest::addColumn<Values>("values");

    // Stored under SERVIDOR in the first file of both rows, so an enciphered value is already
    // there before either program writes.
    const QString enc7 = ValueCipher::encipher(u"velho"_s, 7);
    const Values values{ { u"impressora_porta"_s, u"COM9"_s }, { u"api_servidor"_s, u"api.nova"_s },
        { u"api_senha"_s, u"s3nh@"_s }, { u"impressora_modelo"_s, u"ppEscVox"_s } };
    // ConfigGeral.ini is UTF-16 with LF ends and Config.ini single-byte with CRLF, so each file
    // must keep its own code page and line ends.
    QTest::newRow("UTF-16 with LF line ends")
        << utf16File(u"; Configuração ☃\n[DADOS]\nSERVIDOR="_s + enc7
               + u"\nOUTRO=ção ☃\n[OUTRA]\nCHAVE=valor\n[PDV]\nIMPMODELO=1\n[CORES]\nESTRUTURA=0\nTEXTO=0\n"_s)
        << QByteArray("[DADOS]\r\nTIMEOUT=30 s\xe7\r\n[LOG]\r\nNIVEL=2\r\n")
        << QStringList{ u"; Configuração ☃\n"_s, u"OUTRO=ção ☃\n"_s, u"[OUTRA]\nCHAVE=valor\n"_s,
               u"TIMEOUT=30 sç\r\n"_s, u"[LOG]\r\nNIVEL=2\r\n"_s }
        << values;
    // With only two values, a file with no requested setting is left, and velmo-config must keep
    // it byte for byte.
    QTest::newRow("Windows-1252 with LF line ends, one file untouched")
        << QByteArray("; Configura\xe7\xe3o\n[dados]\nServidor = " + enc7.toLatin1()
               + "\nEXTRA=a\xe7\xfa\x80\n[PDV]\nIMPMODELO=1\n[CORES]\nESTRUTURA=0\nTEXTO=0\n")
        << QByteArray("[DADOS]\r\nTIMEOUT=30\r\n") << QStringList{ u"; Configuração\n"_s, u"EXTRA=açú\u0080\n"_s }
        << Values{ { u"api_servidor"_s, u"api.nova"_s }, { u"atacado"_s, u"S"_s } };
}

// What the two programs guarantee about a file they write: its code page and
// its line ends, the lines of other programs byte for byte, every enciphered
// key enciphered; velmo-config leaves a file without a change as it is.
void TestVelmoConfigJanela::bothKeepWhatTheyDoNotWrite()
{
    QFETCH(QByteArray, geral);
    QFETCH(QByteArray, config);
    QFETCH(QStringList, foreignLines);
    QFETCH(Values, values);

    // Either empty or at least two pairs of upper-case hex digits; a single pair or lower case
    // fails.
    static const QRegularExpression enciphered(u"^(?:(?:[0-9A-F]{2}){2,})?$"_s);
    // Each program runs on a fresh folder with the same starting files and is checked against the
    // same rules.
    for (const bool window : { true, false }) {
        const QString who = window ? u"window"_s : u"velmo-config"_s;
        QTemporaryDir dir;
        writeFile(dir.filePath(u"ConfigGeral.ini"_s), geral);
        writeFile(dir.filePath(u"Config.ini"_s), config);
        // An old modification time on both files shows whether velmo-config touched a file it had
        // no reason to change.
        const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6));
        for (const QString &name : { u"ConfigGeral.ini"_s, u"Config.ini"_s }) {
            QFile file(dir.filePath(name));
            // ReadWrite because setFileTime needs an open file; both steps must succeed.
            QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(old, QFileDevice::FileModificationTime));
        }
        if (window) {
            saveThroughTheWindow(dir.path(), values);
        } else {
            const VelmoConfig::Result result = applyThroughVelmoConfig(dir.path(), values);
            QVERIFY2(result.exitCode == VelmoConfig::Changed, result.err.constData());
        }

        QString written;
        for (const ConfigSchema::File &file : ConfigSchema::Files) {
            const QString name = file.fileName.toString();
            // Any file name other than Config.ini is compared with the geral column.
            const QByteArray before = name == u"Config.ini" ? config : geral;
            const QByteArray after = readFile(dir.filePath(name));
            // A file counts as requested when any of its settings' aliases appears in values.
            const bool requested = std::any_of(file.settings.begin(), file.settings.end(),
                [&](const ConfigSchema::Setting &s) { return values.contains(s.alias.toString()); });
            // Only velmo-config must leave an unrequested file as it was, bytes and time alike;
            // the window is held to the rules below.
            if (!window && !requested) {
                QVERIFY2(after == before, qPrintable(who + u": "_s + name));
                QCOMPARE(QFileInfo(dir.filePath(name)).lastModified(), old);
                // Its text still counts toward the foreign lines that must be found.
                written += textOf(after);
                continue;
            }
            // The byte-order mark is kept exactly when the old file had one.
            QCOMPARE(after.startsWith("\xFF\xFE"), before.startsWith("\xFF\xFE"));
            const QString text = textOf(after);
            // With CRLF in the old file, every \n must follow \r and no \r may stand alone;
            // otherwise no \r is allowed.
            const bool crlf = textOf(before).contains(u"\r\n"_s);
            QVERIFY2(crlf ? text.count(u'\n') == text.count(u"\r\n"_s) && text.count(u'\r') == text.count(u'\n')
                          : !text.contains(u'\r'),
                qPrintable(who + u": "_s + name + u" line ends"_s));
            // The texts are joined, so a foreign line is found whichever file holds it.
            written += text;
            const TIniFile ini(dir.filePath(name));
            for (const ConfigSchema::Setting &setting : file.settings) {
                // Only settings stored enciphered are read back; each must match the pattern, and
                // a requested one must decipher to the value asked for.
                if (ConfigSchema::storedForm(setting.kind) != ConfigSchema::StoredForm::Enciphered)
                    continue;
                const QString stored = ini.ReadString(setting.section.toString(), setting.key.toString(), {});
                QVERIFY2(enciphered.match(stored).hasMatch(), qPrintable(who + u": "_s + stored));
                if (values.contains(setting.alias.toString()))
                    QCOMPARE(ValueCipher::decipher(stored), values.value(setting.alias.toString()));
            }
        }
        // Each foreign line must appear verbatim, line end included, e.g. "[OUTRA]\nCHAVE=valor\n"
        // with its LF ends.
        for (const QString &line : foreignLines)
            QVERIFY2(written.contains(line), qPrintable(who + u": "_s + line));
    }
}

// Random runs of definir and aplicar, from an empty folder, a folder with
// both files and a folder with Config.ini alone: once velmo-config has
// written, the window opens on the folder with no message, verificar finds
// nothing, and every value asked for loads as asked.
void TestVelmoConfigJanela::whatVelmoConfigWritesOpensInTheWindow()
{
    bool seedGiven = false;
    // A seed from VELMO_TEST_SEED replays a failing run; otherwise a fresh one is drawn and
    // logged.
    const quint32 seed = qEnvironmentVariable("VELMO_TEST_SEED").toUInt(&seedGiven);
    const quint32 usedSeed = seedGiven ? seed : QRandomGenerator::global()->generate();
    qInfo("random seed %u (set VELMO_TEST_SEED=%u to replay)", usedSeed, usedSeed);
    QRandomGenerator random(usedSeed);

    // Pointers into ConfigSchema::Files, shuffled at each step so different settings come first.
    std::vector<const ConfigSchema::Setting *> settings;
    for (const ConfigSchema::File &file : ConfigSchema::Files)
        for (const ConfigSchema::Setting &setting : file.settings)
            settings.push_back(&setting);

    // The same fully filled Config.ini as in sameFilesAsTheWindow_data.
    QByteArray complete = "[DADOS]\r\n";
    for (const char *key : { "SERVIDOR", "BANCO", "PORTA", "USUARIO", "SENHA" })
        complete += key + ("=" + ValueCipher::encipher(QString::fromLatin1(key).toLower(), 3).toLatin1()) + "\r\n";
    const struct
    {
        const char *name;
        QByteArray geral, config;
    } starts[] = {
        { "empty folder", {}, {} },
        { "both files", "[PDV]\r\nIMPMODELO=2\r\n[CORES]\r\nESTRUTURA=$00FF0000\r\nTEXTO=0\r\n[OUTRA]\r\nX=1\r\n",
            complete },
        { "Config.ini alone", {}, complete },
    };
    for (const auto &start : starts) {
        QTemporaryDir dir;
        // A null column means the file does not exist at the start.
        if (!start.geral.isNull())
            writeFile(dir.filePath(u"ConfigGeral.ini"_s), start.geral);
        if (!start.config.isNull())
            writeFile(dir.filePath(u"Config.ini"_s), start.config);
        // Becomes true at the first step that reports Changed; before that nothing has been
        // written, so no checks run.
        bool written = false;
        for (int step = 0; step < 4; ++step) {
            std::shuffle(settings.begin(), settings.end(), random);
            Values desired;
            // definir takes values as alias=value arguments; aplicar takes a JSON object from
            // input.
            QStringList args{ random.bounded(2) ? u"definir"_s : u"aplicar"_s };
            QByteArray input;
            QJsonObject json;
            // The first 1 to 4 shuffled settings, since bounded(4) gives 0 to 3.
            for (const ConfigSchema::Setting *setting : std::span(settings).first(1 + random.bounded(4))) {
                const QString value = randomValue(*setting, random);
                const QString alias = setting->alias.toString();
                if (args.front() == u"aplicar") {
                    json.insert(alias, value);
                } else if (setting->kind != ConfigSchema::ValueKind::Secret) {
                    args << alias + u'=' + value;
                } else if (input.isEmpty()) {
                    args << alias + u"=-"_s;
                    // The secret is sent as UTF-8 followed by CRLF.
                    input = value.toUtf8() + "\r\n";
                } else {
                    continue;
                }
                // Only values actually passed are expected to load.
                desired.insert(alias, value);
            }
            if (args.front() == u"aplicar") {
                // aplicar reads the JSON from input, named by "-".
                args << u"-"_s;
                input = QJsonDocument(json).toJson();
            }
            // Names the start, the step, the command line and the seed in every failure message,
            // so a failing run can be replayed.
            const QString where = QString::fromLatin1(start.name) + u", step "_s + QString::number(step) + u": "_s
                + args.join(u' ') + u" (seed "_s + QString::number(usedSeed) + u')';

            const VelmoConfig::Result result = velmoConfig(dir.path(), args, input);
            // Ok is accepted as well as Changed: a step may ask for values the files already hold.
            QVERIFY2(result.exitCode == VelmoConfig::Ok || result.exitCode == VelmoConfig::Changed,
                qPrintable(where + u": "_s + QString::fromUtf8(result.err)));
            written = written || result.exitCode == VelmoConfig::Changed;
            if (!written)
                continue;
            // Each setting asked for in this step must load without error and show exactly the
            // text asked for, e.g. a colour "$00FF8000" in that spelling.
            for (const ConfigSchema::File &file : ConfigSchema::Files)
                for (const ConfigSchema::Loaded &loaded : ConfigSchema::load(dir.path(), file))
                    if (desired.contains(loaded.setting->alias.toString()))
                        QVERIFY2(
                            loaded.error.isEmpty() && loaded.shown == desired.value(loaded.setting->alias.toString()),
                            qPrintable(where + u": "_s + loaded.setting->alias.toString()));
            // verificar must find nothing; its output becomes the failure message.
            const VelmoConfig::Result check = velmoConfig(dir.path(), { u"verificar"_s });
            QVERIFY2(check.exitCode == VelmoConfig::Ok, qPrintable(where + u": "_s + QString::fromUtf8(check.out)));
            // The real window must then open with the password dialog as its one modal and no
            // message box.
            const QStringList modals = modalsWhenOpened(dir.path());
            QVERIFY2(modals == QStringList{ u"TFormSenha"_s }, qPrintable(where + u": "_s + modals.join(u" | ")));
        }
    }
}

QTEST_MAIN(TestVelmoConfigJanela)
#include "tst_velmoconfig_janela.moc"
