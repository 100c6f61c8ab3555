/*
 * Checks ConfigTables, which moves the main window's settings controls to and from ConfigGeral.ini
 * and Config.ini in a folder the caller names. Each test builds a fresh TFormPrincipal through
 * Form, writes file bytes into a QTemporaryDir, calls ConfigTables::load or save, then compares
 * control states through Form::state or file bytes through compareFile. Errors are caught as text
 * by errorTextOf, so one test can require both what was loaded and what the message says.
 * Enciphered values are written with ValueCipher and checked by deciphering with TUtil::Crypt,
 * because the stored digits vary with the start byte.
 */
#include "BuildSettings.h"
#include "ConfigTables.h"
#include "ErrorText.h"
#include "MyUtil.h"
#include "TestFiles.h"
#include "ValueCipher.h"
#include "VelmoError.h"
#include "uFormPrincipal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The design content of the password fields; it is only passed to arg() and compared, never
// spelled out here.
const QString DefaultPassword = QString::fromUtf16(BuildSettings::DefaultDbPassword);

// The main window as built, before anything is loaded. The tables read and
// write the folder their caller gives them, never the window's own.
class Form final
{
public:
    // The date function keeps the window from reading the clock.
    TFormPrincipal window{ QDir::tempPath(), [] { return QDate(2024, 1, 15); } };

    // One comparable text per control: an edit's text, a list's "index:text",
    // "S"/"N" for a check box, and the preview colours.
    QString state(const QString &name) const
    {
        if (auto *e = window.findChild<QLineEdit *>(name))
            return e->text();
        if (auto *c = window.findChild<QComboBox *>(name))
            return QString::number(c->currentIndex()) + u':' + c->currentText();
        if (auto *b = window.findChild<QCheckBox *>(name))
            return b->isChecked() ? u"S"_s : u"N"_s;
        // PanelEst and LabelTxt are previews: their palette colour, as #rrggbb, is what the colour
        // values converted to.
        if (name == u"PanelEst")
            return window.findChild<QWidget *>(name)->palette().color(QPalette::Window).name();
        if (name == u"LabelTxt")
            return window.findChild<QWidget *>(name)->palette().color(QPalette::WindowText).name();
        // A name with no control gives a marker text, so a misspelt name shows up as a mismatch
        // rather than a crash.
        return u"<no control>"_s;
    }

    void set(const QString &name, const QString &value)
    {
        // An editable list takes the value as typed text, a fixed list as an index number, and a
        // check box is checked only by "S". QFAIL returns from set alone; the calling test is
        // already marked failed.
        if (auto *e = window.findChild<QLineEdit *>(name))
            e->setText(value);
        else if (auto *c = window.findChild<QComboBox *>(name); c && c->isEditable())
            c->setEditText(value);
        else if (c)
            c->setCurrentIndex(value.toInt());
        else if (auto *b = window.findChild<QCheckBox *>(name))
            b->setChecked(value == u"S");
        else
            QFAIL(qPrintable(u"no control "_s + name));
    }
};

using States = QMap<QString, QString>;

// What a load from no files at all leaves in every control.
States emptiedStates()
{
    States s;
    for (const char *name : { "edServer", "edPortaBD", "edUserNameBD", "edPasswordBD", "EditPortaAcbr", "EditMargemImp",
             "EditEspacoLinha", "EditEspacoCupom", "EditCorEst", "EditCorTextos", "EditLogo", "EditLogoEst",
             "editServerDB", "edBD", "EditPortaDB", "EditUserDB", "EditSenhaDB" })
        s[QString::fromLatin1(name)] = QString();
    for (const char *name : { "chkCortarPapel", "chkImpLogo", "chkImpGenerica", "chkEncAbast", "chkNaoFiscal",
             "chkAutoPosto", "chkAtacado", "chkEncTotBruto" })
        s[QString::fromLatin1(name)] = u"N"_s;
    s[u"cbxImpAcbr"_s] = u"0:ppTexto"_s;
    s[u"cbxTipoImp"_s] = u"0:NORMAL"_s;
    // Empty colour values are reported and not applied, so the previews keep their design grey and
    // black.
    s[u"PanelEst"_s] = u"#c0c0c0"_s;
    s[u"LabelTxt"_s] = u"#000000"_s;
    return s;
}

QByteArray enc(const QString &text, int startByte = 0x5A)
{
    // A fixed start byte keeps the fixtures the same on every run; the output is hex digits, so
    // Latin-1 loses nothing.
    return ValueCipher::encipher(text, startByte).toLatin1();
}

// ConfigGeral.ini with every key set, CRLF as the terminal's files have it.
QByteArray fullConfigGeral()
{
    return "[DADOS]\r\n"
           "SERVIDOR="
        + enc(u"api.velmo.local"_s) + "\r\nPORTA=" + enc(u"8080"_s) + "\r\nAPI_U=" + enc(u"caixa"_s)
        + "\r\nAPI_S=" + enc(u"s3cr3t"_s)
        + "\r\n"
          "[PDV]\r\n"
          "IMPMODELO=1\r\n"
          "TIPOIMP=2\r\n"
          "IMPPORTA=COM3\r\n"
          "IMPMARGEM=1,5\r\n"
          "IMPESPLINHA=30\r\n"
          "IMPESPCUPOM=7\r\n"
          "IMPCORTAP=N\r\n"
          "IMPLOGO=S\r\n"
          "IMPGENERICA=S\r\n"
          "ENCABAST=S\r\n"
          "NAOFISCAL=N\r\n"
          "AUTOPOSTO=S\r\n"
          "ATACADO=S\r\n"
          "ENCTOTBRUTO=S\r\n"
          "[CORES]\r\n"
          "ESTRUTURA=$000000FF\r\n"
          "TEXTO=16711680\r\n"
          "LOGO=C:\\Velmo\\logo.png\r\n"
          "LOGOEST=C:\\Velmo\\loja.png\r\n";
}

QByteArray fullConfig()
{
    // Config.ini holds only [DADOS], with every value enciphered.
    return "[DADOS]\r\nSERVIDOR=" + enc(u"db.velmo.local"_s) + "\r\nBANCO=" + enc(u"VELMO"_s)
        + "\r\nPORTA=" + enc(u"1434"_s) + "\r\nUSUARIO=" + enc(u"gerente"_s) + "\r\nSENHA=" + enc(u"X9!k"_s) + "\r\n";
}

States fullStates()
{
    States s;
    s[u"edServer"_s] = u"api.velmo.local"_s;
    s[u"edPortaBD"_s] = u"8080"_s;
    s[u"edUserNameBD"_s] = u"caixa"_s;
    s[u"edPasswordBD"_s] = u"s3cr3t"_s;
    s[u"cbxImpAcbr"_s] = u"1:ppEscPosEpson"_s;
    s[u"cbxTipoImp"_s] = u"2:ESCPOS"_s;
    s[u"EditPortaAcbr"_s] = u"COM3"_s;
    s[u"EditMargemImp"_s] = u"1,5"_s;
    s[u"EditEspacoLinha"_s] = u"30"_s;
    s[u"EditEspacoCupom"_s] = u"7"_s;
    s[u"chkCortarPapel"_s] = u"N"_s;
    s[u"chkImpLogo"_s] = u"S"_s;
    s[u"chkImpGenerica"_s] = u"S"_s;
    s[u"chkEncAbast"_s] = u"S"_s;
    s[u"chkNaoFiscal"_s] = u"N"_s;
    s[u"chkAutoPosto"_s] = u"S"_s;
    s[u"chkAtacado"_s] = u"S"_s;
    s[u"chkEncTotBruto"_s] = u"S"_s;
    s[u"EditCorEst"_s] = u"$000000FF"_s;
    s[u"EditCorTextos"_s] = u"16711680"_s;
    s[u"EditLogo"_s] = u"C:\\Velmo\\logo.png"_s;
    s[u"EditLogoEst"_s] = u"C:\\Velmo\\loja.png"_s;
    // The colour value keeps red in its low byte: ESTRUTURA=$000000FF previews red, TEXTO=16711680
    // (0xFF0000) blue.
    s[u"PanelEst"_s] = u"#ff0000"_s;
    s[u"LabelTxt"_s] = u"#0000ff"_s;
    s[u"editServerDB"_s] = u"db.velmo.local"_s;
    s[u"edBD"_s] = u"VELMO"_s;
    s[u"EditPortaDB"_s] = u"1434"_s;
    s[u"EditUserDB"_s] = u"gerente"_s;
    s[u"EditSenhaDB"_s] = u"X9!k"_s;
    return s;
}

// The full file with one line's value replaced (the key must be there).
QByteArray withValue(QByteArray file, const QByteArray &key, const QByteArray &value)
{
    // (?m) lets ^ match at each line start, and the value stops before the CR so the CRLF ending
    // stays. Every line with that key is replaced; with no such line the text comes back
    // unchanged. Latin-1 both ways keeps non-ASCII bytes as they were.
    const QRegularExpression line(u"(?m)^"_s + QString::fromLatin1(key) + u"=[^\r\n]*"_s);
    const QString replaced
        = QString::fromLatin1(file).replace(line, QString::fromLatin1(key) + u'=' + QString::fromLatin1(value));
    return replaced.toLatin1();
}

States with(States s, const States &changes)
{
    // Changes override; every key of s is kept, so a comparison still covers all controls and not
    // only the changed ones.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        s[it.key()] = it.value();
    return s;
}

// Compares a written file with its expected text. Lines are CRLF; a line
// "KEY={C:text}" stands for KEY= followed by an enciphered text that deciphers
// to `text` (the start byte is random, so the digits cannot be fixed).
void compareFile(const QByteArray &actual, const QString &expected)
{
    QVERIFY2(actual.endsWith("\r\n"), actual.constData());
    // Splitting on LF leaves an empty piece after the final CRLF, which is dropped; each remaining
    // line must then end in CR.
    QList<QByteArray> lines = actual.split('\n');
    lines.removeLast();
    // The expected text uses LF only and may end in one; its empty last piece is dropped too so
    // the counts match.
    QStringList wanted = expected.split(u'\n');
    if (wanted.last().isEmpty())
        wanted.removeLast();
    QCOMPARE(lines.size(), wanted.size());
    // Group 1 is the line up to and including '=', group 2 the plain text.
    static const QRegularExpression enciphered(u"^(.*=)\\{C:(.*)\\}$"_s);
    static const QRegularExpression hex(u"^(?:[0-9A-F]{2})+$"_s);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QVERIFY2(lines[i].endsWith('\r'), lines[i].constData());
        const QString line = QString::fromLatin1(lines[i].chopped(1));
        const QRegularExpressionMatch m = enciphered.match(wanted[i]);
        if (!m.hasMatch()) {
            QCOMPARE(line, wanted[i]);
            continue;
        }
        QVERIFY2(line.startsWith(m.captured(1)), qPrintable(line));
        const QString stored = line.mid(m.captured(1).size());
        QVERIFY2(hex.match(stored).hasMatch(), qPrintable(line));
        // The stored form is two digits longer than twice the text: "sa" takes 2 + 2·2 = 6.
        QCOMPARE(stored.size(), 2 + 2 * m.captured(2).size());
        // TUtil::Crypt with "D" must give back exactly the plain text.
        QCOMPARE(TUtil::Crypt(u"D"_s, stored), m.captured(2));
    }
}

// The design contents as the two files hold them.
QString designConfigGeral()
{
    // compareFile goes line by line, so this order is the order save writes new keys in. SERVIDOR
    // is empty and so written with nothing after '=', while PORTA, API_U and API_S carry
    // enciphered design values.
    return u"[DADOS]\n"
           "SERVIDOR=\n"
           "PORTA={C:1433}\n"
           "API_U={C:sa}\n"
           "API_S={C:%1}\n"
           "[PDV]\n"
           "IMPMODELO=-1\n"
           "TIPOIMP=0\n"
           "IMPPORTA=\n"
           "IMPMARGEM=0,6\n"
           "IMPESPLINHA=25\n"
           "IMPESPCUPOM=5\n"
           "IMPCORTAP=S\n"
           "IMPLOGO=N\n"
           "IMPGENERICA=N\n"
           "ENCABAST=N\n"
           "NAOFISCAL=N\n"
           "AUTOPOSTO=N\n"
           "ATACADO=N\n"
           "ENCTOTBRUTO=N\n"
           "[CORES]\n"
           "ESTRUTURA=\n"
           "TEXTO=\n"
           "LOGO=\n"
           "LOGOEST=\n"_s.arg(DefaultPassword);
}

QString designConfig()
{
    return u"[DADOS]\nSERVIDOR=\nBANCO=\nPORTA={C:1433}\nUSUARIO={C:sa}\nSENHA={C:%1}\n"_s.arg(DefaultPassword);
}

} // namespace

class TestConfigTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void tablesNameRealFields();
    void load_data();
    void load();
    void loadDoesNotStopAtABadValue();
    void colourFromValue_data();
    void colourFromValue();
    void save_data();
    void save();
    void saveRefusesWhatCannotBeStored_data();
    void saveRefusesWhatCannotBeStored();
    void saveFailsOnAFileThatCannotBeWritten();
    void saveThenLoadKeepsEveryControl();
};

void TestConfigTables::initTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void TestConfigTables::tablesNameRealFields()
{
    Form form;
    const QStringList pages{ u"PDV"_s, u"API"_s, u"Data Base"_s };
    // One set per file, because the same key may appear in both files, as SERVIDOR under [DADOS]
    // does.
    QSet<QString> seen[2];
    for (int f = 0; f < 2; ++f) {
        // Every row must name a control the window really has, with a caption and one of the three
        // pages for messages, and no section/key pair may repeat within one file.
        for (const ConfigTables::Row &row : ConfigTables::Files[f].rows) {
            const QString name = row.control.toString();
            QVERIFY2(form.window.findChild<QWidget *>(name), qPrintable(name));
            // Messages name the field by the window's own caption and page.
            const ConfigTables::FieldLabel label = ConfigTables::fieldLabel(&form.window, row);
            QVERIFY2(!label.caption.isEmpty(), qPrintable(name));
            QVERIFY2(pages.contains(label.page), qPrintable(name + u" on "_s + label.page));
            const QString key = row.setting->section.toString() + u'/' + row.setting->key.toString();
            QVERIFY2(!seen[f].contains(key), qPrintable(key));
            seen[f].insert(key);
        }
    }
    // This order also sets the order of load's error lines: ConfigGeral.ini's come before
    // Config.ini's.
    QCOMPARE(ConfigTables::Files[0].fileName, u"ConfigGeral.ini");
    QCOMPARE(ConfigTables::Files[1].fileName, u"Config.ini");
}

void TestConfigTables::load_data()
{
    QTest::addColumn<QByteArray>("configGeral"); // null: no file
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<States>("expected");
    QTest::addColumn<QStringList>("failures"); // texts the error must hold; empty: no error

    const States full = fullStates();
    const QByteArray geral = fullConfigGeral();
    const QByteArray config = fullConfig();
    // Empty ESTRUTURA and TEXTO are reported as colour preview failures that name the field, its
    // page and the failed integer conversion of the empty text.
    const QStringList emptyColours{ u"\"Estruturas\" da página \"PDV\""_s, u"\"Txt das Estruturas\""_s,
        u"'' is not a valid integer value"_s };

    QTest::newRow("every key") << geral << config << full << QStringList();
    // Without Config.ini (a fresh install) page "Data Base" keeps its design.
    const States designDataBase{ { u"editServerDB"_s, {} }, { u"edBD"_s, {} }, { u"EditPortaDB"_s, u"1433"_s },
        { u"EditUserDB"_s, u"sa"_s }, { u"EditSenhaDB"_s, DefaultPassword } };
    QTest::newRow("no files") << QByteArray() << QByteArray() << with(emptiedStates(), designDataBase) << emptyColours;
    QTest::newRow("no Config.ini") << geral << QByteArray() << with(full, designDataBase) << QStringList();
    // An empty Config.ini, unlike a missing one, empties every Data Base field: the file exists,
    // so its absent keys read as empty.
    QTest::newRow("empty Config.ini") << geral << QByteArray("")
                                      << with(full,
                                             { { u"editServerDB"_s, {} }, { u"edBD"_s, {} }, { u"EditPortaDB"_s, {} },
                                                 { u"EditUserDB"_s, {} }, { u"EditSenhaDB"_s, {} } })
                                      << QStringList();
    // Cutting at [CORES] drops the whole section, which loads like empty colour values and reports
    // the same two failures.
    QTest::newRow("no CORES") << geral.left(geral.indexOf("[CORES]")) << config
                              << with(full,
                                     { { u"EditCorEst"_s, {} }, { u"EditCorTextos"_s, {} }, { u"EditLogo"_s, {} },
                                         { u"EditLogoEst"_s, {} }, { u"PanelEst"_s, u"#c0c0c0"_s },
                                         { u"LabelTxt"_s, u"#000000"_s } })
                              << emptyColours;
    // Section and key names match whatever their case; keys absent from these short files load as
    // in emptiedStates. "$FFFFFF" is read as hex, 0 as black.
    QTest::newRow("names in other case") << QByteArray("[dados]\r\nServidor=" + enc(u"x"_s)
        + "\r\n[Pdv]\r\nimpmodelo=3\r\n[cores]\r\nestrutura=0\r\n"
          "texto=$FFFFFF\r\n") << QByteArray("[Dados]\r\nbanco=" + enc(u"B"_s) + "\r\n")
                                         << with(emptiedStates(),
                                                { { u"edServer"_s, u"x"_s }, { u"cbxImpAcbr"_s, u"3:ppEscDaruma"_s },
                                                    { u"EditCorEst"_s, u"0"_s }, { u"EditCorTextos"_s, u"$FFFFFF"_s },
                                                    { u"PanelEst"_s, u"#000000"_s }, { u"LabelTxt"_s, u"#ffffff"_s },
                                                    { u"edBD"_s, u"B"_s } })
                                         << QStringList();

    // One key of the full ConfigGeral.ini, its replacement text, and the state its control must
    // load as.
    struct IndexCase
    {
        const char *name;
        QByteArray key, value;
        QString control, expected;
    };
    // The fixed cbxImpAcbr clears to -1 for -1 or any index past 13, its last item; $C is read as
    // hex 12 and leading blanks are skipped; text that is no number selects item 0 with no error.
    // The editable cbxTipoImp clears for any index outside 0 to 2. Only an exact upper-case S
    // checks a box. An empty enciphered value loads as empty, and lower-case hex deciphers like
    // upper case.
    const IndexCase indexCases[] = {
        { "index -1", "IMPMODELO", "-1", u"cbxImpAcbr"_s, u"-1:"_s },
        { "index last", "IMPMODELO", "13", u"cbxImpAcbr"_s, u"13:ppExterno"_s },
        { "index past the end", "IMPMODELO", "14", u"cbxImpAcbr"_s, u"-1:"_s },
        { "index in hex", "IMPMODELO", "$C", u"cbxImpAcbr"_s, u"12:ppEscSunmi"_s },
        { "index with blanks", "IMPMODELO", "  4", u"cbxImpAcbr"_s, u"4:ppEscVox"_s },
        { "index not a number", "IMPMODELO", "Epson", u"cbxImpAcbr"_s, u"0:ppTexto"_s },
        { "index empty", "IMPMODELO", "", u"cbxImpAcbr"_s, u"0:ppTexto"_s },
        { "editable index past the end", "TIPOIMP", "3", u"cbxTipoImp"_s, u"-1:"_s },
        { "editable index negative", "TIPOIMP", "-7", u"cbxTipoImp"_s, u"-1:"_s },
        { "editable index not a number", "TIPOIMP", "REDUZIDA", u"cbxTipoImp"_s, u"0:NORMAL"_s },
        { "check box lower case", "IMPLOGO", "s", u"chkImpLogo"_s, u"N"_s },
        { "check box SIM", "IMPLOGO", "SIM", u"chkImpLogo"_s, u"N"_s },
        { "check box empty", "IMPLOGO", "", u"chkImpLogo"_s, u"N"_s },
        { "enciphered empty", "SERVIDOR", "", u"edServer"_s, QString() },
        { "enciphered lower-case hex", "API_U", enc(u"caixa"_s).toLower(), u"edUserNameBD"_s, u"caixa"_s },
    };
    for (const IndexCase &c : indexCases) {
        QTest::newRow(c.name) << withValue(geral, c.key, c.value) << config << with(full, { { c.control, c.expected } })
                              << QStringList();
    }

    // A value that cannot be converted keeps the field's design content,
    // is named in the message, and every other key still loads.
    QTest::newRow("undecipherable API user")
        << withValue(geral, "API_U", "ZZ01") << config << with(full, { { u"edUserNameBD"_s, u"sa"_s } })
        << QStringList{ u"O campo \"Usuário\" da página \"API\" (ConfigGeral.ini, [DADOS] API_U)"_s,
               u"'$ZZ' is not a valid integer value"_s };
    // A single digit is too short to decipher, so the field keeps its design password and the
    // message quotes the integer conversion that failed.
    QTest::newRow("enciphered value too short")
        << geral << withValue(config, "SENHA", "7") << with(full, { { u"EditSenhaDB"_s, DefaultPassword } })
        << QStringList{ u"\"Senha\" da página \"Data Base\""_s, u"'$' is not a valid integer value"_s };
    // A colour that is no number still appears in its edit as text, but the preview stays grey and
    // the message names the preview.
    QTest::newRow("colour not a number") << withValue(geral, "ESTRUTURA",
        "vermelho") << config << with(full, { { u"EditCorEst"_s, u"vermelho"_s }, { u"PanelEst"_s, u"#c0c0c0"_s } })
                                         << QStringList{ u"A prévia da cor do campo \"Estruturas\" da página \"PDV\""_s,
                                                u"'vermelho' is not a valid integer value"_s };
}

void TestConfigTables::load()
{
    QFETCH(QByteArray, configGeral);
    QFETCH(QByteArray, config);
    QFETCH(States, expected);
    QFETCH(QStringList, failures);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A null QByteArray means no file; an empty one still writes an empty file.
    if (!configGeral.isNull())
        QVERIFY(writeFile(dir.filePath(u"ConfigGeral.ini"_s), configGeral));
    if (!config.isNull())
        QVERIFY(writeFile(dir.filePath(u"Config.ini"_s), config));

    Form form;
    const QString error = errorTextOf([&] { ConfigTables::load(&form.window, dir.path()); });
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(form.state(it.key()) + u" ("_s + it.key() + u')', it.value() + u" ("_s + it.key() + u')');
    // With no expected failure the error must be empty; otherwise each listed part must occur
    // somewhere in it.
    if (failures.isEmpty())
        QCOMPARE(error, QString());
    for (const QString &part : failures)
        QVERIFY2(error.contains(part), qPrintable(error));

    // Loading never writes.
    QCOMPARE(readFile(dir.filePath(u"ConfigGeral.ini"_s)), configGeral);
    QCOMPARE(readFile(dir.filePath(u"Config.ini"_s)), config);
}

void TestConfigTables::loadDoesNotStopAtABadValue()
{
    // Several bad values: each is reported on its own line, in file order,
    // and everything around them loads.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // SERVIDOR gets a value that cannot be deciphered, TEXTO an empty colour, and BANCO in the
    // other file another value that cannot be deciphered.
    QByteArray geral = withValue(fullConfigGeral(), "SERVIDOR", "G");
    geral = withValue(geral, "TEXTO", "");
    QVERIFY(writeFile(dir.filePath(u"ConfigGeral.ini"_s), geral));
    QVERIFY(writeFile(dir.filePath(u"Config.ini"_s), withValue(fullConfig(), "BANCO", "0Q")));

    Form form;
    const QString error = errorTextOf([&] { ConfigTables::load(&form.window, dir.path()); });
    // One line per bad value: ConfigGeral.ini's two in file order, then Config.ini's one.
    const QStringList lines = error.split(u'\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith(u"O campo \"Servidor\" da página \"API\""), qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(u"A prévia da cor do campo \"Txt das Estruturas\""), qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith(u"O campo \"Nome Banco\" da página \"Data Base\" (Config.ini, [DADOS] BANCO)"),
        qPrintable(lines[2]));
    // Each bad field keeps its design content (empty for edServer and edBD, black for the text
    // preview), while neighbours such as edPortaBD and EditSenhaDB load normally.
    QCOMPARE(form.state(u"edServer"_s), QString());
    QCOMPARE(form.state(u"edPortaBD"_s), u"8080"_s);
    QCOMPARE(form.state(u"PanelEst"_s), u"#ff0000"_s);
    QCOMPARE(form.state(u"LabelTxt"_s), u"#000000"_s);
    QCOMPARE(form.state(u"edBD"_s), QString());
    QCOMPARE(form.state(u"EditSenhaDB"_s), u"X9!k"_s);
}

void TestConfigTables::colourFromValue_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("rgb");
    // The value is read as 0x00BBGGRR: red in the low byte, blue in the third, the top byte
    // ignored, so 0x563412 gives #123456.
    QTest::newRow("red is the low byte") << 0x0000FF << u"#ff0000"_s;
    QTest::newRow("green") << 0x00FF00 << u"#00ff00"_s;
    QTest::newRow("blue is the third byte") << 0xFF0000 << u"#0000ff"_s;
    QTest::newRow("mixed") << 0x563412 << u"#123456"_s;
    QTest::newRow("top byte ignored") << 0x01ABCDEF << u"#efcdab"_s;
}

void TestConfigTables::colourFromValue()
{
    QFETCH(int, value);
    QFETCH(QString, rgb);
    QCOMPARE(ConfigTables::colourFromValue(value).name(), rgb);
}

void TestConfigTables::save_data()
{
    QTest::addColumn<QByteArray>("geralBefore"); // null: no file
    QTest::addColumn<QByteArray>("configBefore");
    QTest::addColumn<States>("changes");
    QTest::addColumn<QString>("geralAfter");
    QTest::addColumn<QString>("configAfter");

    QTest::newRow("design contents into new files")
        << QByteArray() << QByteArray() << States() << designConfigGeral() << designConfig();

    // Starting from the design text, each expected change replaces its own line, so the row lists
    // only what differs.
    QString geral = designConfigGeral();
    for (const char *key :
        { "IMPCORTAP", "IMPLOGO", "IMPGENERICA", "ENCABAST", "NAOFISCAL", "AUTOPOSTO", "ATACADO", "ENCTOTBRUTO" })
        geral.replace(QString::fromLatin1(key) + u"=N"_s, QString::fromLatin1(key) + u"=S"_s);
    geral.replace(u"IMPMODELO=-1"_s, u"IMPMODELO=13"_s);
    geral.replace(u"TIPOIMP=0"_s, u"TIPOIMP=1"_s);
    // Accented letters go through encipherment in SERVIDOR and are written plain in the logo path.
    geral.replace(u"SERVIDOR=\n"_s, u"SERVIDOR={C:Servidor São João}\n"_s);
    geral.replace(u"ESTRUTURA=\n"_s, u"ESTRUTURA=$000000FF\n"_s);
    geral.replace(u"LOGO=\n"_s, u"LOGO=C:\\Logos\\Padaria São João.png\n"_s);
    // The editable cbxTipoImp gets the text REDUZIDA and is stored as its index 1; the fixed
    // cbxImpAcbr gets index 13 directly.
    States everything{ { u"edServer"_s, u"Servidor São João"_s }, { u"cbxImpAcbr"_s, u"13"_s },
        { u"cbxTipoImp"_s, u"REDUZIDA"_s }, { u"EditCorEst"_s, u"$000000FF"_s },
        { u"EditLogo"_s, u"C:\\Logos\\Padaria São João.png"_s } };
    for (const char *box : { "chkCortarPapel", "chkImpLogo", "chkImpGenerica", "chkEncAbast", "chkNaoFiscal",
             "chkAutoPosto", "chkAtacado", "chkEncTotBruto" })
        everything[QString::fromLatin1(box)] = u"S"_s;
    QTest::newRow("every box checked, typed list text, accents")
        << QByteArray() << QByteArray() << everything << geral << designConfig();

    // An editable list stores the item its text names without regard to
    // case, -1 for text that names no item.
    const struct
    {
        const char *name;
        QString text, stored;
    } typedTexts[] = {
        { "editable list, lower case", u"normal"_s, u"0"_s },
        { "editable list, mixed case", u"Reduzida"_s, u"1"_s },
        { "editable list, text of no item", u"Reduzid"_s, u"-1"_s },
        { "editable list, item with a blank", u"ESCPOS "_s, u"-1"_s },
    };
    for (const auto &row : typedTexts) {
        QString typed = designConfigGeral();
        // Each row differs from the design only in TIPOIMP.
        typed.replace(u"TIPOIMP=0"_s, u"TIPOIMP="_s + row.stored);
        QTest::newRow(row.name) << QByteArray() << QByteArray() << States{ { u"cbxTipoImp"_s, row.text } } << typed
                                << designConfig();
    }

    // Lines the editor does not write stay as they are; keys keep the
    // spelling the file gives them; new keys go at the end of their section.
    const QByteArray foreignGeral = "; Configura\xe7\xe3o do PDV\r\n"
                                    "[dados]\r\n"
                                    "Servidor = velho\r\n"
                                    "EXTRA=manter\r\n"
                                    "\r\n"
                                    "[OUTRA]\r\n"
                                    "CHAVE=valor\r\n"
                                    "[Pdv]\r\n"
                                    "impmodelo=5\r\n";
    // The Windows-1252 comment comes back byte for byte; Servidor keeps its spelling and loses the
    // blanks around '='. The missing [dados] keys follow EXTRA, ahead of the blank line; impmodelo
    // takes the unselected list's -1, and the absent [CORES] section is added at the end.
    const QString foreignGeralAfter = u"; Configuração do PDV\n"
                                      "[dados]\n"
                                      "Servidor={C:srv}\n"
                                      "EXTRA=manter\n"
                                      "PORTA={C:1433}\n"
                                      "API_U={C:sa}\n"
                                      "API_S={C:%1}\n"
                                      "\n" // the blank line stays where it was
                                      "[OUTRA]\n"
                                      "CHAVE=valor\n"
                                      "[Pdv]\n"
                                      "impmodelo=-1\n"
                                      "TIPOIMP=0\n"
                                      "IMPPORTA=\n"
                                      "IMPMARGEM=0,6\n"
                                      "IMPESPLINHA=25\n"
                                      "IMPESPCUPOM=5\n"
                                      "IMPCORTAP=S\n"
                                      "IMPLOGO=N\n"
                                      "IMPGENERICA=N\n"
                                      "ENCABAST=N\n"
                                      "NAOFISCAL=N\n"
                                      "AUTOPOSTO=N\n"
                                      "ATACADO=N\n"
                                      "ENCTOTBRUTO=N\n"
                                      "[CORES]\n"
                                      "ESTRUTURA=\n"
                                      "TEXTO=\n"
                                      "LOGO=\n"
                                      "LOGOEST=\n"_s.arg(DefaultPassword);
    const QByteArray foreignConfig = "[DADOS]\r\nsenha=\r\nTIMEOUT=30\r\n[LOG]\r\nNIVEL=2\r\n";
    // senha is rewritten in place with the design password; the missing keys go after TIMEOUT at
    // the end of [DADOS]; [LOG] is left as it was.
    const QString foreignConfigAfter = u"[DADOS]\nsenha={C:%1}\nTIMEOUT=30\nSERVIDOR=\nBANCO=\nPORTA={C:1433}\n"
                                       "USUARIO={C:sa}\n[LOG]\nNIVEL=2\n"_s.arg(DefaultPassword);
    QTest::newRow("existing files keep what the editor does not write")
        << foreignGeral << foreignConfig << States{ { u"edServer"_s, u"srv"_s } } << foreignGeralAfter
        << foreignConfigAfter;
}

void TestConfigTables::save()
{
    QFETCH(QByteArray, geralBefore);
    QFETCH(QByteArray, configBefore);
    QFETCH(States, changes);
    QFETCH(QString, geralAfter);
    QFETCH(QString, configAfter);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (!geralBefore.isNull())
        QVERIFY(writeFile(dir.filePath(u"ConfigGeral.ini"_s), geralBefore));
    if (!configBefore.isNull())
        QVERIFY(writeFile(dir.filePath(u"Config.ini"_s), configBefore));

    Form form;
    // The values go into the controls before save, which reads the window as a user would have
    // left it.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        form.set(it.key(), it.value());
    ConfigTables::save(&form.window, dir.path());

    compareFile(readFile(dir.filePath(u"ConfigGeral.ini"_s)), geralAfter);
    compareFile(readFile(dir.filePath(u"Config.ini"_s)), configAfter);
}

void TestConfigTables::saveRefusesWhatCannotBeStored_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("reason");

    QTest::newRow("the cipher cannot carry the euro sign")
        << u"edServer"_s << u"srv€"_s << u"o campo \"Servidor\" da página \"API\" não pode ser gravado: "_s
        << u"cifra"_s;
    // 1023 enciphered characters take 2 + 2·1023 = 2048 digits, one more than the 2047 named in
    // the message; the plain row reaches 2048 directly.
    QTest::newRow("an enciphered value longer than the file reads back")
        << u"edServer"_s << QString(1023, u'x') << u"o campo \"Servidor\" da página \"API\""_s << u"2047"_s;
    QTest::newRow("a plain value longer than the file reads back")
        << u"EditPortaAcbr"_s << QString(2048, u'x') << u"o campo \"Porta\" da página \"PDV\""_s << u"2047"_s;
    QTest::newRow("a character Windows-1252 has not")
        << u"EditLogoEst"_s << u"C:\\logo\u4E2D.png"_s << u"o campo \"Logo Estabelecimento\" da página \"PDV\""_s
        << u"Windows-1252"_s;
    QTest::newRow("a line feed in a plain field")
        << u"EditPortaAcbr"_s << u"COM\n3"_s << u"o campo \"Porta\" da página \"PDV\""_s << u"quebra de linha"_s;
    QTest::newRow("a carriage return in a plain field")
        << u"EditLogo"_s << u"C:\\a\rb.png"_s << u"o campo \"Logo SoftwareHouse\" da página \"PDV\""_s
        << u"quebra de linha"_s;
    // In an enciphered field even U+0085 counts as a line break, and the message names it by its
    // code point.
    QTest::newRow("a line break in an enciphered field, of any kind")
        << u"edUserNameBD"_s << u"caixa\u0085um"_s << u"o campo \"Usuário\" da página \"API\""_s
        << u"quebra de linha (U+0085)"_s;
    QTest::newRow("refused in Config.ini: ConfigGeral.ini is not written either")
        << u"EditSenhaDB"_s << u"senha€"_s << u"o campo \"Senha\" da página \"Data Base\""_s << u"cifra"_s;
}

void TestConfigTables::saveRefusesWhatCannotBeStored()
{
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QString, field);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray geral = fullConfigGeral();
    const QByteArray config = fullConfig();
    QVERIFY(writeFile(dir.filePath(u"ConfigGeral.ini"_s), geral));
    QVERIFY(writeFile(dir.filePath(u"Config.ini"_s), config));

    Form form;
    form.set(control, value);
    const QString error = errorTextOf([&] { ConfigTables::save(&form.window, dir.path()); });
    // The message starts with the field's caption and page and holds the reason.
    QVERIFY2(error.startsWith(field), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // For every row both files keep their bytes: a refused value stops the save before either file
    // changes, even when the value belongs to Config.ini.
    QCOMPARE(readFile(dir.filePath(u"ConfigGeral.ini"_s)), geral);
    QCOMPARE(readFile(dir.filePath(u"Config.ini"_s)), config);
}

void TestConfigTables::saveFailsOnAFileThatCannotBeWritten()
{
    // A folder in the file's place cannot be replaced by a file.
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(u"ConfigGeral.ini"_s));
        Form form;
        const QString error = errorTextOf([&] { ConfigTables::save(&form.window, dir.path()); });
        // The error names the path with native separators, and the save stops there, so Config.ini
        // is never created.
        QCOMPARE(error, u"Unable to write to "_s + QDir::toNativeSeparators(dir.filePath(u"ConfigGeral.ini"_s)));
        QVERIFY(!QFile::exists(dir.filePath(u"Config.ini"_s)));
    }
    // The first file, already replaced, stays written.
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(u"Config.ini"_s));
        Form form;
        const QString error = errorTextOf([&] { ConfigTables::save(&form.window, dir.path()); });
        QCOMPARE(error, u"Unable to write to "_s + QDir::toNativeSeparators(dir.filePath(u"Config.ini"_s)));
        // ConfigGeral.ini is written before Config.ini, so it holds the design contents although
        // the save as a whole failed.
        compareFile(readFile(dir.filePath(u"ConfigGeral.ini"_s)), designConfigGeral());
    }
}

void TestConfigTables::saveThenLoadKeepsEveryControl()
{
    // Every control away from its design content, with the characters an
    // INI line treats specially.
    const States values{
        { u"edServer"_s, u"api=velmo;[1]"_s },
        { u"edPortaBD"_s, u"8443"_s },
        { u"edUserNameBD"_s, u"operação"_s },
        { u"edPasswordBD"_s, u"p\"a's#s"_s },
        { u"cbxImpAcbr"_s, u"7"_s },
        { u"cbxTipoImp"_s, u"ESCPOS"_s },
        { u"EditPortaAcbr"_s, u"\\\\servidor\\impressora"_s },
        { u"EditMargemImp"_s, u"1,25"_s },
        { u"EditEspacoLinha"_s, u"40"_s },
        { u"EditEspacoCupom"_s, u"0"_s },
        { u"chkCortarPapel"_s, u"N"_s },
        { u"chkImpLogo"_s, u"S"_s },
        { u"chkImpGenerica"_s, u"S"_s },
        { u"chkEncAbast"_s, u"S"_s },
        { u"chkNaoFiscal"_s, u"S"_s },
        { u"chkAutoPosto"_s, u"S"_s },
        { u"chkAtacado"_s, u"S"_s },
        { u"chkEncTotBruto"_s, u"S"_s },
        { u"EditCorEst"_s, u"$00563412"_s },
        { u"EditCorTextos"_s, u"255"_s },
        { u"EditLogo"_s, u"/home/caixa/logo [1].png"_s },
        { u"EditLogoEst"_s, u"C:\\Loja\\Açaí.png"_s },
        { u"editServerDB"_s, u"10.0.0.5\\SQLEXPRESS"_s },
        { u"edBD"_s, u"VELMO_PRODUÇÃO"_s },
        { u"EditPortaDB"_s, u"1435"_s },
        { u"EditUserDB"_s, u"dono"_s },
        { u"EditSenhaDB"_s, QString(200, u'k') },
    };
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Form written;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        written.set(it.key(), it.value());
    // A second, fresh window loads what the first one saved, so nothing can carry over through the
    // controls themselves.
    ConfigTables::save(&written.window, dir.path());

    Form read;
    ConfigTables::load(&read.window, dir.path());
    // A list comes back with the item selected that its text named.
    const States lists{ { u"cbxImpAcbr"_s, u"7:ppCustomPos"_s }, { u"cbxTipoImp"_s, u"2:ESCPOS"_s } };
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // For lists the expected state is the loaded item as index:text; for every other control
        // it is the state the writing window showed.
        const QString expected = lists.value(it.key(), written.state(it.key()));
        QCOMPARE(read.state(it.key()) + u" ("_s + it.key() + u')', expected + u" ("_s + it.key() + u')');
    }
    // EditCorEst $00563412 previews #123456 and EditCorTextos 255 red, by colourFromValue's byte
    // order.
    QCOMPARE(read.state(u"PanelEst"_s), u"#123456"_s);
    QCOMPARE(read.state(u"LabelTxt"_s), u"#ff0000"_s);
}

QTEST_MAIN(TestConfigTables)
#include "tst_configtables.moc"
