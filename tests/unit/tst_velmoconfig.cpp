// velmo-config driven in-process: every command's main path and errors, the
// secret rules, and that a refusal or an unchanged state writes nothing.
#include "BuildSettings.h"
#include "ConfigSchema.h"
#include "DailyPassword.h"
#include "ValueCipher.h"
#include "VelmoConfig.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// A Monday: weekday 2, month 1, year 2024, day 15.
const QDate Today(2024, 1, 15);
// The day's password that the program accepts for Today. run() passes it by default, so only the
// rows that test access give another value. The row using "21202416" shows that a value differing
// only in its last digit is refused.
const QString TodaysPassword = u"21202415"_s;

// Two distinctive secrets with punctuation and mixed case. secretsNeverAppear searches every
// output and written file for them, for the lowercase form of ApiSecret, and for their enciphered
// stored forms.
const QString ApiSecret = u"Zq9!api-segredo"_s;
const QString DbSecret = u"Wk7#banco-segredo"_s;

// Enciphers text as the files store it, through ValueCipher starting at the given byte, and
// returns Latin-1 bytes ready to splice into an ini line. Each field below uses its own start
// byte, and tests that corrupt or search a stored value rebuild it with the same byte.
QByteArray enc(const QString &text, int startByte)
{
    return ValueCipher::encipher(text, startByte).toLatin1();
}

// ConfigGeral.ini as a terminal stores it. It has CRLF line ends, a leading comment line, the
// DADOS values enciphered, and PDV and CORES in plain text. The margin uses a decimal comma
// ("0,6"). The extra key OUTRA=manter is one that change() checks survives every rewrite.
QByteArray configGeral()
{
    return "; Configuração do PDV\r\n[DADOS]\r\nSERVIDOR=" + enc(u"api.velmo.local"_s, 0x21) + "\r\nPORTA="
        + enc(u"8080"_s, 0x33) + "\r\nAPI_U=" + enc(u"caixa"_s, 0x44) + "\r\nAPI_S=" + enc(ApiSecret, 0x55)
        + "\r\n[PDV]\r\nIMPMODELO=1\r\nTIPOIMP=2\r\nIMPPORTA=COM3\r\nIMPMARGEM=0,6\r\nIMPESPLINHA=25\r\n"
          "IMPESPCUPOM=5\r\nIMPCORTAP=S\r\nIMPLOGO=N\r\nIMPGENERICA=N\r\nENCABAST=N\r\nNAOFISCAL=N\r\n"
          "AUTOPOSTO=N\r\nATACADO=N\r\nENCTOTBRUTO=N\r\nOUTRA=manter\r\n[CORES]\r\nESTRUTURA=$000000FF\r\n"
          "TEXTO=16711680\r\nLOGO=C:\\Velmo\\logo.png\r\nLOGOEST=C:\\Velmo\\loja.png\r\n";
}

// Config.ini with only the DADOS section, every value enciphered. obter reads BANCO back through
// it, and verificar corrupts its SENHA line.
QByteArray config()
{
    return "[DADOS]\r\nSERVIDOR=" + enc(u"db.velmo.local"_s, 0x66) + "\r\nBANCO=" + enc(u"VELMO"_s, 0x77) + "\r\nPORTA="
        + enc(u"1433"_s, 0x88) + "\r\nUSUARIO=" + enc(u"sa"_s, 0x99) + "\r\nSENHA=" + enc(DbSecret, 0xAA) + "\r\n";
}

// Returns the whole file, or an empty array when it cannot be opened, so a missing file and a
// directory both read as empty here. snapshot() still tells them apart by the existence flag it
// records.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A terminal folder with both files, dated in the past so that any rewrite
// shows in the modification time.
class Terminal
{
public:
    // Writes each file unless its bytes are null. Passing QByteArray(), which is null and not
    // merely empty, leaves that file absent. The empty-folder test and the unreadable-file test
    // rely on this.
    Terminal(const QByteArray &geral = configGeral(), const QByteArray &cfg = config())
    {
        if (!geral.isNull())
            write(u"ConfigGeral.ini"_s, geral);
        if (!cfg.isNull())
            write(u"Config.ini"_s, cfg);
    }
    // The QTemporaryDir removes the folder and everything in it when the Terminal is destroyed, so
    // every test starts from fresh files.
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

    // Bytes and modification time of both files.
    QString snapshot() const
    {
        // Each line holds the name, an existence flag, the modification time to the millisecond,
        // and the content in hex. Because write() backdates every file, a rewrite changes this
        // string even when the bytes come out identical. That is how tests prove that nothing was
        // written.
        QString s;
        for (const QString &name : { u"ConfigGeral.ini"_s, u"Config.ini"_s }) {
            const QFileInfo info(file(name));
            s += name + u' ' + QString::number(info.exists()) + u' '
                + info.fileTime(QFileDevice::FileModificationTime).toString(Qt::ISODateWithMs) + u' '
                + QString::fromLatin1(readFile(file(name)).toHex()) + u'\n';
        }
        return s;
    }

    // Runs the program in process against this folder. Input is fed as standard input through a
    // read-only QBuffer, and the clock is fixed at Today. The default password is today's, so a
    // row reaches the command's own checks unless it is testing access. ownFolder names a path
    // that no test creates.
    VelmoConfig::Result run(
        QStringList args, const QByteArray &input = {}, const QString &password = TodaysPassword) const
    {
        // The copy is needed because QBuffer attaches to a non-const QByteArray. Both bytes and in
        // must outlive VelmoConfig::run, since context.input keeps only a pointer to the buffer.
        QByteArray bytes = input;
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        VelmoConfig::Context context;
        // A --pasta among args comes later and wins.
        context.arguments = QStringList{ u"--pasta"_s, path() } + args;
        context.input = &in;
        context.dailyPasswordVariable = password;
        context.ownFolder = u"/nenhuma/pasta"_s;
        // A fixed clock keeps TodaysPassword valid whatever the real date is. Only
        // asAnOrdinaryUser, which starts a separate process, depends on the real clock.
        context.today = [] { return Today; };
        return VelmoConfig::run(context);
    }

    // The value a setting loads as, through the editor's own loader.
    QString loaded(const QString &alias) const
    {
        // Loads each schema file fresh from disk and returns the shown text of the first setting
        // with this alias. A value that fails to load gives "<erro>", and an alias no file has
        // gives "<sem nome>". Either way, a misspelt name in an expected map fails the comparison
        // instead of passing.
        for (const ConfigSchema::File &f : ConfigSchema::Files)
            for (const ConfigSchema::Loaded &value : ConfigSchema::load(path(), f))
                if (value.setting->alias == alias)
                    return value.error.isEmpty() ? value.shown : u"<erro>"_s;
        return u"<sem nome>"_s;
    }

private:
    // QVERIFY and QCOMPARE return from this void helper on failure. The failure is recorded, but
    // the constructor carries on with the file missing or its time not set.
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
        // The fixed past time means a rewrite shows in snapshot() even when it lands in the same
        // second the file was created.
        QVERIFY(f.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)), QFileDevice::FileModificationTime));
    }

    QTemporaryDir m_dir;
};

using Values = QMap<QString, QString>;

// Program output is UTF-8. The messages are Portuguese with accented letters, so they must be
// decoded before any comparison with QString literals.
QString text(const QByteArray &utf8)
{
    return QString::fromUtf8(utf8);
}

// Output that is not a JSON object, or that is empty, gives an empty object. Callers read a
// missing field through a default that makes the check fail, as toBool(true) does for "alterado".
QJsonObject jsonOf(const QByteArray &out)
{
    return QJsonDocument::fromJson(out).object();
}

// Texts of the system and of Qt that must not reach a Portuguese message.
bool containsEnglish(const QString &message)
{
    // A message is flagged as soon as any one of these fragments appears in it, ignoring case.
    for (const char *english : { "is not a valid", "Unable to", "No such file", "illegal", "Permission denied",
             "Is a directory", "unterminated", "missing" }) {
        if (message.contains(QLatin1String(english), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

// Qt Test runs each private slot as a test. A slot named X_data supplies the rows, and X runs once
// for each row.
class TestVelmoConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void change_data();
    void change();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void simulationSaysWhatWouldChange();
    void anEmptyFolderIsCompletedAsTheWindowWould();
    void asAnOrdinaryUser_data();
    void asAnOrdinaryUser();
    void aFileThatCannotBeReadStopsEverything();
    void mostrarShowsEveryValueAndGoesOnPastABadOne();
    void obter_data();
    void obter();
    void verificar();
    void secretsNeverAppear_data();
    void secretsNeverAppear();
    void helpListsEveryName();
};

// Each row is one change request that must succeed. The expected map also lists values the request
// does not touch, to prove the rewrite keeps them.
void TestVelmoConfig::change_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("files"); // written on the first run
    QTest::addColumn<Values>("expected"); // alias -> loaded value

    using Map = Values;
    // Aliases and full file:section:key names mix in one command. The full name is matched in any
    // case, so "configgeral.ini:pdv:impcortap" reaches cortar_papel. A value with non-ASCII
    // letters goes to the enciphered banco_nome.
    QTest::newRow("definir by alias and by full name, several at once")
        << QStringList{ u"definir"_s, u"impressora_modelo=ppEscSunmi"_s, u"configgeral.ini:pdv:impcortap=N"_s,
               u"cor_estruturas=$00FF8000"_s, u"banco_nome=VELMO_PRODUÇÃO"_s }
        << QByteArray() << QStringList{ u"ConfigGeral.ini"_s, u"Config.ini"_s }
        << Map{ { u"impressora_modelo"_s, u"ppEscSunmi"_s }, { u"cortar_papel"_s, u"N"_s },
               { u"cor_estruturas"_s, u"$00FF8000"_s }, { u"banco_nome"_s, u"VELMO_PRODUÇÃO"_s },
               { u"api_servidor"_s, u"api.velmo.local"_s }, { u"api_senha"_s, ApiSecret } };
    // "-" reads the secret from standard input and drops the trailing CRLF, giving "nova senha".
    // Only Config.ini holds the setting, so only it is listed as written.
    QTest::newRow("definir a secret from standard input, one file only")
        << QStringList{ u"definir"_s, u"banco_senha=-"_s } << QByteArray("nova senha\r\n")
        << QStringList{ u"Config.ini"_s } << Map{ { u"banco_senha"_s, u"nova senha"_s } };
    // With --permitir-senha-vazia, a lone newline sets an empty password. The same input without
    // the flag is refused in refusalsWriteNothing.
    QTest::newRow("an empty password, asked for")
        << QStringList{ u"definir"_s, u"--permitir-senha-vazia"_s, u"banco_senha=-"_s } << QByteArray("\n")
        << QStringList{ u"Config.ini"_s } << Map{ { u"banco_senha"_s, QString() }, { u"banco_nome"_s, u"VELMO"_s } };
    // The backslashes are doubled for JSON, so the loaded logo path has single backslashes.
    const QString desired
        = uR"({"impressora_modelo": "ppEscDaruma", "api_senha": "çé", "logo_softwarehouse": "C:\\Logos\\Açaí.png"})"_s;
    const Map fromJson{ { u"impressora_modelo"_s, u"ppEscDaruma"_s }, { u"api_senha"_s, u"çé"_s },
        { u"logo_softwarehouse"_s, u"C:\\Logos\\Açaí.png"_s } };
    // Builds UTF-16LE by hand: the mark FF FE, then the low byte and high byte of each code unit.
    // For example, 'ç' (U+00E7) becomes E7 00.
    QByteArray utf16("\xFF\xFE", 2);
    for (const QChar c : desired) {
        utf16 += char(c.unicode() & 0xFF);
        utf16 += char(c.unicode() >> 8);
    }
    QTest::newRow("JSON in UTF-16LE with a byte-order mark, as Windows PowerShell 5.1 writes it")
        << QStringList{ u"aplicar"_s, u"-"_s } << utf16 << QStringList{ u"ConfigGeral.ini"_s } << fromJson;
    // The UTF-8 byte-order mark EF BB BF must be skipped before parsing, or the request fails.
    QTest::newRow("JSON in UTF-8 with a byte-order mark")
        << QStringList{ u"aplicar"_s, u"-"_s } << "\xEF\xBB\xBF" + desired.toUtf8()
        << QStringList{ u"ConfigGeral.ini"_s } << fromJson;
    // A JSON number loads as its text ("9090") and true becomes "S" for a check box. margem_e is
    // absent from the JSON and must keep "0,6" after the rewrite.
    QTest::newRow("aplicar from standard input, JSON numbers and booleans")
        << QStringList{ u"aplicar"_s, u"-"_s }
        << QByteArray(R"({"impressao_nfce": "REDUZIDA", "api_porta": 9090, "atacado": true, "api_senha": "s3"})")
        << QStringList{ u"ConfigGeral.ini"_s }
        << Map{ { u"impressao_nfce"_s, u"REDUZIDA"_s }, { u"api_porta"_s, u"9090"_s }, { u"atacado"_s, u"S"_s },
               { u"api_senha"_s, u"s3"_s }, { u"margem_e"_s, u"0,6"_s } };
}

// The first run, with --json, must report Changed, "alterado" true and exactly the expected files
// in order. The second run must find nothing to do.
void TestVelmoConfig::change()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, files);
    QFETCH(Values, expected);

    const Terminal terminal;
    const QString before = terminal.snapshot();
    const VelmoConfig::Result first = terminal.run(args + QStringList{ u"--json"_s }, input);
    QCOMPARE(first.exitCode, int(VelmoConfig::Changed));
    const QJsonObject result = jsonOf(first.out);
    QCOMPARE(result.value(u"alterado"_s).toBool(), true);
    QCOMPARE(result.value(u"arquivos"_s).toArray().toVariantList(), QVariantList(files.begin(), files.end()));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(terminal.loaded(it.key()) + u" ("_s + it.key() + u')', it.value() + u" ("_s + it.key() + u')');
    // OUTRA belongs to no request in these rows, and it must survive every rewrite with its CRLF.
    QVERIFY(readFile(terminal.file(u"ConfigGeral.ini"_s)).contains("OUTRA=manter\r\n"));
    QVERIFY(terminal.snapshot() != before);

    // The same request again changes nothing and writes nothing.
    const QString after = terminal.snapshot();
    // The same arguments and input run again, without --json. Exit Ok, "Nada mudou" and an
    // unchanged snapshot (times included) show that the file was not rewritten, even with
    // identical bytes.
    const VelmoConfig::Result second = terminal.run(args, input);
    QCOMPARE(second.exitCode, int(VelmoConfig::Ok));
    QVERIFY2(text(second.out).contains(u"Nada mudou"), second.out.constData());
    QCOMPARE(terminal.snapshot(), after);
}

// Each row must fail with the given exit code and a message containing the given text, and no file
// may change.
void TestVelmoConfig::refusalsWriteNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // By default a row sends no input and gives the day's password, so the refusal comes from the
    // request itself.
    const auto row = [](const char *name, QStringList args, int code, const QString &message,
                         const QByteArray &input = {}, const QString &password = TodaysPassword) {
        QTest::newRow(name) << args << input << password << code << message;
    };
    using VelmoConfig::AccessDenied;
    using VelmoConfig::Failed;
    using VelmoConfig::FileError;
    // atacado=S is valid, but the unknown second name refuses the whole command, so the valid part
    // is not written either.
    row("unknown name", { u"definir"_s, u"atacado=S"_s, u"impressora=ppTexto"_s }, Failed,
        u"Nome desconhecido: \"impressora\""_s);
    row("unknown printer model", { u"definir"_s, u"impressora_modelo=ppEpson"_s }, Failed,
        u"modelo de impressora desconhecido: \"ppEpson\""_s);
    // Model names are matched case-sensitively: the known name in lowercase is refused as unknown.
    row("printer model in other case", { u"definir"_s, u"impressora_modelo=ppescposepson"_s }, Failed,
        u"desconhecido"_s);
    // List items are matched case-sensitively too: "Reduzida" is refused where change_data accepts
    // "REDUZIDA".
    row("item of no list", { u"definir"_s, u"impressao_nfce=Reduzida"_s }, Failed, u"item de Impressão NFCE"_s);
    // A check box takes only uppercase "S" or "N".
    row("check box other than S or N", { u"definir"_s, u"atacado=s"_s }, Failed, u"use \"S\" ou \"N\""_s);
    row("colour that is not an integer", { u"definir"_s, u"cor_estruturas=vermelho"_s }, Failed,
        u"cor_estruturas: cor inválida: \"vermelho\" não é um número inteiro"_s);
    // The first value is valid for ConfigGeral.ini, and the refused one is for Config.ini. The
    // snapshot shows that a failure in one file also stops the change to the other.
    row("the cipher cannot carry it, in the second file", { u"definir"_s, u"atacado=S"_s, u"banco_servidor=srv€"_s },
        Failed, u"banco_servidor não pode ser gravado: o texto contém caracteres que a cifra"_s);
    // The value is 2048 characters long, and the refusal must name 2047 as the length.
    row("longer than the file reads back", { u"definir"_s, u"impressora_porta="_s + QString(2048, u'x') }, Failed,
        u"2047"_s);
    // U+4E2D has no Windows-1252 byte, so this plain value is refused with the whole command.
    row("a character Windows-1252 has not", { u"definir"_s, u"logo_estabelecimento=C:\\logo\u4E2D.png"_s }, Failed,
        u"(texto Windows-1252) não pode guardar. Nada foi gravado.\n"_s);
    row("a line break in a plain value", { u"definir"_s, u"impressora_porta=COM\r\n3"_s }, Failed,
        u"quebra de linha"_s);
    // The alias and the full name in other case reach the same key, and that counts as twice.
    row("same setting twice", { u"definir"_s, u"atacado=S"_s, u"ConfigGeral.ini:PDV:ATACADO=N"_s }, Failed,
        u"mais de uma vez"_s);
    row("not NOME=VALOR", { u"definir"_s, u"atacado"_s }, Failed, u"Esperado NOME=VALOR"_s);
    // An inline secret is refused. The secret rows here take it only from "-" (standard input) or
    // "@file".
    row("secret on the command line", { u"definir"_s, u"banco_senha=abc"_s }, Failed,
        u"não pode vir na linha de comando"_s);
    row("secret from a file that is not there", { u"definir"_s, u"banco_senha=@/nao/existe"_s }, Failed,
        u"não foi possível ler o arquivo"_s);
    // In {"atacado": "S",} the closing brace is the 17th character, after the trailing comma, so
    // the error points at column 17.
    row("malformed JSON", { u"aplicar"_s, u"-"_s }, Failed, u"JSON malformado na linha 1, coluna 17: "_s,
        "{\"atacado\": \"S\",}");
    row("malformed JSON over lines", { u"aplicar"_s, u"-"_s }, Failed,
        u"JSON malformado na linha 3, coluna 3: falta \",\" entre dois membros"_s,
        "{\n  \"atacado\": \"S\"\n  \"generica\": \"N\"\n}\n");
    // A lone CRLF counts as empty JSON.
    row("empty JSON", { u"aplicar"_s, u"-"_s }, Failed, u"O JSON está vazio"_s, "\r\n");
    row("a name twice in JSON", { u"aplicar"_s, u"-"_s }, Failed,
        u"O nome \"atacado\" aparece mais de uma vez no JSON (a segunda na linha 2, coluna 2)"_s,
        "{\"atacado\": \"S\",\n \"atacado\": \"N\"}");
    // {\0}\0 is UTF-16LE with no mark, and it is refused instead of being guessed.
    row("JSON in UTF-16 without a byte-order mark", { u"aplicar"_s, u"-"_s }, Failed, u"UTF-16 sem marca"_s,
        QByteArray("{\0}\0", 4));
    row("an empty password from standard input", { u"definir"_s, u"banco_senha=-"_s }, Failed,
        u"banco_senha: a senha está vazia"_s);
    // A lone CRLF is stripped as the line end, which leaves an empty password.
    row("a line end alone from standard input", { u"definir"_s, u"api_senha=-"_s }, Failed,
        u"api_senha: a senha está vazia"_s, "\r\n");
    row("an empty password in JSON", { u"aplicar"_s, u"-"_s }, Failed, u"banco_senha: a senha está vazia"_s,
        "{\"atacado\": \"S\", \"banco_senha\": \"\"}");
    // Only the final line end is dropped. For "x\ny\n" the inner LF remains, and the value is
    // refused.
    row("a password of two lines", { u"definir"_s, u"banco_senha=-"_s }, Failed,
        u"banco_senha: o valor contém uma quebra de linha (U+000A)"_s, "x\ny\n");
    // A lone CR at the end is not taken as a line end, so "x\r" keeps it and is refused with
    // U+000D.
    row("a password ending in a lone carriage return", { u"definir"_s, u"banco_senha=-"_s }, Failed,
        u"quebra de linha (U+000D)"_s, "x\r");
    row("a line separator in an enciphered value", { u"definir"_s, u"api_servidor=a\u2028b"_s }, Failed,
        u"api_servidor: o valor contém uma quebra de linha (U+2028)"_s);
    // --simular still validates every value and refuses what a real run would refuse.
    row("simulated: the cipher cannot carry it", { u"definir"_s, u"--simular"_s, u"banco_servidor=srv€"_s }, Failed,
        u"banco_servidor não pode ser gravado: o texto contém caracteres que a cifra"_s);
    row("--simular outside definir and aplicar", { u"mostrar"_s, u"--simular"_s }, Failed,
        u"só valem para definir e aplicar"_s);
    row("JSON that is not an object", { u"aplicar"_s, u"-"_s }, Failed, u"deve ser um objeto"_s, "[\"atacado\"]");
    row("JSON value of the wrong type", { u"aplicar"_s, u"-"_s }, Failed, u"atacado: o valor deve ser um texto"_s,
        "{\"atacado\": 1}");
    row("JSON with an unknown name", { u"aplicar"_s, u"-"_s }, Failed, u"Nome desconhecido"_s, "{\"cor\": \"1\"}");
    // The expected message uses native separators, as the program prints paths.
    row("aplicar without a file", { u"aplicar"_s, u"/nao/existe.json"_s }, Failed,
        u"Não foi possível ler \""_s + QDir::toNativeSeparators(u"/nao/existe.json"_s)
            + u"\": a pasta do arquivo não existe."_s);
    row("unknown command", { u"apagar"_s }, Failed, u"Comando desconhecido"_s);
    row("unknown option", { u"mostrar"_s, u"--forca"_s }, Failed, u"Opção desconhecida"_s);
    // An empty password variable gets its own message, distinct from a wrong one.
    row("no day's password", { u"definir"_s, u"atacado=S"_s }, AccessDenied, u"Favor Preencher a Senha"_s, {},
        QString());
    row("wrong day's password", { u"definir"_s, u"atacado=S"_s }, AccessDenied,
        u"A Senha Está Incorreta Favor Corrigir ou Contactar o Suporte"_s, {}, u"21202416"_s);
    // A trailing blank is not trimmed, so an otherwise correct password is refused.
    row("day's password with a blank", { u"mostrar"_s }, AccessDenied, u"Incorreta"_s, {}, u"21202415 "_s);
    // This --pasta comes after the one run() adds, so it wins, and the missing folder is a
    // FileError.
    row("a folder that is not there", { u"definir"_s, u"atacado=S"_s, u"--pasta"_s, u"/nao/existe"_s }, FileError,
        u"A pasta \""_s + QDir::toNativeSeparators(u"/nao/existe"_s) + u"\" não existe."_s);
}

// With --json, "erro" must hold the same message as standard error without its final newline.
// "alterado" must be present and false, since the default true would fail. The snapshot proves
// nothing was written.
void TestVelmoConfig::refusalsWriteNothing()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, password);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    const Terminal terminal;
    const QString before = terminal.snapshot();
    const VelmoConfig::Result result = terminal.run(args + QStringList{ u"--json"_s }, input, password);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(text(result.err).contains(message), result.err.constData());
    QVERIFY2(!containsEnglish(text(result.err)), result.err.constData());
    QCOMPARE(jsonOf(result.out).value(u"erro"_s).toString() + u'\n', text(result.err));
    QCOMPARE(jsonOf(result.out).value(u"alterado"_s).toBool(true), false);
    QCOMPARE(terminal.snapshot(), before);
}

// --simular reports changes with the real exit code and writes nothing. margem_e=0,6 equals the
// stored value, so it is absent from "mudancas". Changes come in an order other than the
// arguments': api_senha is listed before impressora_modelo. A secret appears only as "(definida)"
// and "(alterada)".
void TestVelmoConfig::simulationSaysWhatWouldChange()
{
    const Terminal terminal;
    const QString before = terminal.snapshot();
    const QStringList args{ u"definir"_s, u"impressora_modelo=ppEscSunmi"_s, u"api_senha=-"_s, u"margem_e=0,6"_s,
        u"--json"_s };
    const VelmoConfig::Result simulated = terminal.run(args + QStringList{ u"--simular"_s }, "outra senha\r\n");
    QCOMPARE(simulated.exitCode, int(VelmoConfig::Changed));
    QCOMPARE(terminal.snapshot(), before);
    QJsonObject result = jsonOf(simulated.out);
    QCOMPARE(result.value(u"simulado"_s).toBool(), true);
    QCOMPARE(result.value(u"alterado"_s).toBool(), true);
    const QJsonArray changes = result.value(u"mudancas"_s).toArray();
    const QJsonArray expected{
        QJsonObject{ { u"nome"_s, u"api_senha"_s }, { u"arquivo"_s, u"ConfigGeral.ini"_s },
            { u"antes"_s, u"(definida)"_s }, { u"depois"_s, u"(alterada)"_s } },
        QJsonObject{ { u"nome"_s, u"impressora_modelo"_s }, { u"arquivo"_s, u"ConfigGeral.ini"_s },
            { u"antes"_s, u"ppEscPosEpson"_s }, { u"depois"_s, u"ppEscSunmi"_s } },
    };
    QCOMPARE(changes, expected);
    QCOMPARE(result.value(u"arquivos"_s).toArray(), QJsonArray{ u"ConfigGeral.ini"_s });
    // Neither the old nor the new secret may appear in the simulated report.
    QVERIFY(!simulated.out.contains(ApiSecret.toUtf8()) && !simulated.out.contains("outra senha"));

    // mid(0, 4) drops --json to get the text report, and the input ends in LF only.
    const VelmoConfig::Result people = terminal.run(args.mid(0, 4) + QStringList{ u"--simular"_s }, "outra senha\n");
    QCOMPARE(people.exitCode, int(VelmoConfig::Changed));
    QCOMPARE(text(people.out),
        u"Simulação, nada foi gravado. Seria gravado: ConfigGeral.ini.\n"
        "  api_senha: (definida) -> (alterada)\n"
        "  impressora_modelo: \"ppEscPosEpson\" -> \"ppEscSunmi\"\n"_s);

    // The run itself reports the same changes, and then writes them.
    const VelmoConfig::Result real = terminal.run(args, "outra senha\n");
    QCOMPARE(real.exitCode, int(VelmoConfig::Changed));
    result = jsonOf(real.out);
    QCOMPARE(result.value(u"simulado"_s).toBool(true), false);
    QCOMPARE(result.value(u"mudancas"_s).toArray(), expected);
    QCOMPARE(terminal.loaded(u"api_senha"_s), u"outra senha"_s);
    // After the real write the same request simulates to Ok with no changes, so the new secret
    // compares equal to what is stored.
    const VelmoConfig::Result again = terminal.run(args + QStringList{ u"--simular"_s }, "outra senha\n");
    QCOMPARE(again.exitCode, int(VelmoConfig::Ok));
    QCOMPARE(jsonOf(again.out).value(u"mudancas"_s).toArray(), QJsonArray());
}

void TestVelmoConfig::anEmptyFolderIsCompletedAsTheWindowWould()
{
    // The window's first save writes both files, every field as it shows it;
    // velmo-config does the same, but for the colours, which the window could
    // not load back empty.
    const Terminal terminal{ QByteArray(), QByteArray() };
    // Both files are absent. Naming one setting writes both files, and "nomes" lists only the name
    // given.
    const VelmoConfig::Result result = terminal.run({ u"definir"_s, u"banco_servidor=srv"_s, u"--json"_s });
    QCOMPARE(result.exitCode, int(VelmoConfig::Changed));
    QCOMPARE(jsonOf(result.out).value(u"arquivos"_s).toArray(), (QJsonArray{ u"ConfigGeral.ini"_s, u"Config.ini"_s }));
    QCOMPARE(jsonOf(result.out).value(u"nomes"_s).toArray(), QJsonArray{ u"banco_servidor"_s });
    // The defaults expected when the files were absent: the database password comes from
    // BuildSettings, api_senha is empty, and the colours get explicit values instead of empty.
    const Values expected{ { u"banco_servidor"_s, u"srv"_s }, { u"banco_porta"_s, u"1433"_s },
        { u"banco_usuario"_s, u"sa"_s }, { u"banco_senha"_s, QString::fromUtf16(BuildSettings::DefaultDbPassword) },
        { u"impressora_modelo"_s, u"ppTexto"_s }, { u"impressao_nfce"_s, u"NORMAL"_s }, { u"atacado"_s, u"N"_s },
        { u"api_senha"_s, QString() }, { u"cor_estruturas"_s, u"$00C0C0C0"_s },
        { u"cor_txt_estruturas"_s, u"$00000000"_s } };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(terminal.loaded(it.key()) + u" ("_s + it.key() + u')', it.value() + u" ("_s + it.key() + u')');
    // verificar finds nothing wrong in the files written from defaults.
    QCOMPARE(terminal.run({ u"verificar"_s }).exitCode, int(VelmoConfig::Ok));
}

// configMode is an octal file mode. When userOwnsFolder is false, the folder stays owned by root
// with 0755, so the child cannot create files in it.
void TestVelmoConfig::asAnOrdinaryUser_data()
{
    QTest::addColumn<bool>("userOwnsFolder");
    QTest::addColumn<int>("configMode");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QString>("failed");
    QTest::addColumn<QString>("message");

    // Config.ini is read-only for the child. ConfigGeral.ini is still written, the exit is
    // FileError, "falhou" names Config.ini, and the message lists what was already written.
    QTest::newRow("Config.ini read-only: ConfigGeral.ini is written, and the result says so")
        << true << 0444 << int(VelmoConfig::FileError) << QStringList{ u"ConfigGeral.ini"_s } << u"Config.ini"_s
        << u"sem permissão para gravar o arquivo ou criar arquivos na sua pasta. Já gravado: ConfigGeral.ini; as "
           "mudanças de Config.ini não foram gravadas."_s;
    // The files are writable but the folder is not, so both files are overwritten in place. The
    // exit is Changed, and the result carries a warning.
    QTest::newRow("a folder the user may not create files in: written in place, with a warning")
        << false << 0644 << int(VelmoConfig::Changed) << QStringList{ u"ConfigGeral.ini"_s, u"Config.ini"_s }
        << QString() << u"Aviso: ConfigGeral.ini foi gravado por cima do arquivo antigo"_s;
}

// The tests run as root, whom no permission stops: velmo-config runs as the
// user "nobody", as on a terminal.
void TestVelmoConfig::asAnOrdinaryUser()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, userOwnsFolder);
    QFETCH(int, configMode);
    QFETCH(int, exitCode);
    QFETCH(QStringList, written);
    QFETCH(QString, failed);
    QFETCH(QString, message);
    // Only root can give files away with chown and start the program as another user.
    if (::geteuid() != 0)
        QSKIP("needs root to run velmo-config as another user");
    const QString setpriv = QStandardPaths::findExecutable(u"setpriv"_s);
    if (setpriv.isEmpty())
        QSKIP("setpriv (util-linux) is missing");

    const Terminal terminal;
    // Sets the mode, then hands ownership to id 65534, the same id the child gets through
    // setpriv's --reuid and --regid. Both calls must succeed.
    const auto own = [](const QString &path, int mode, bool byNobody) {
        return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0
            && (!byNobody || ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
    };
    QVERIFY(own(terminal.path(), 0755, userOwnsFolder));
    QVERIFY(own(terminal.file(u"ConfigGeral.ini"_s), 0644, true));
    QVERIFY(own(terminal.file(u"Config.ini"_s), configMode, true));

    // The program's own clock: the day may turn while it starts, so it runs
    // again once if the password of the day before was refused.
    QProcess child;
    // The child reads the real clock, so the password comes from QDate::currentDate. Only an
    // AccessDenied exit triggers the second attempt.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(VelmoConfig::DailyPasswordVariable), DailyPassword::of(QDate::currentDate()));
        child.setProcessEnvironment(env);
        child.start(setpriv,
            { u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s, QStringLiteral(VELMO_CONFIG_PROGRAM),
                u"definir"_s, u"atacado=S"_s, u"banco_nome=NOVO"_s, u"--json"_s, u"--pasta"_s, terminal.path() });
        // A child that has not finished within 60 seconds fails the test.
        QVERIFY(child.waitForFinished(60000));
        if (child.exitCode() != VelmoConfig::AccessDenied)
            break;
    }
    const QByteArray err = child.readAllStandardError();
    QCOMPARE(child.exitCode(), exitCode);
    const QJsonObject result = jsonOf(child.readAllStandardOutput());
    QVERIFY2(text(err).contains(message), err.constData());
    // When a file fails, standard error must start with that file's path in quotes.
    if (!failed.isEmpty())
        QVERIFY2(
            text(err).startsWith(u"Não foi possível gravar \""_s + terminal.file(failed) + u"\": "_s), err.constData());
    QVERIFY2(!containsEnglish(text(err)), err.constData());
    QCOMPARE(result.value(u"alterado"_s).toBool(), true);
    QCOMPARE(result.value(u"arquivos"_s).toArray().toVariantList(), QVariantList(written.begin(), written.end()));
    QCOMPARE(result.value(u"falhou"_s).toString(), failed);
    // Warnings appear exactly when the folder is not writable by the child.
    QCOMPARE(result.value(u"avisos"_s).toArray().isEmpty(), userOwnsFolder);
    QCOMPARE(terminal.loaded(u"atacado"_s), u"S"_s);
    // banco_nome keeps VELMO when Config.ini could not be written, while atacado in
    // ConfigGeral.ini was written in either case.
    QCOMPARE(terminal.loaded(u"banco_nome"_s), failed.isEmpty() ? u"NOVO"_s : u"VELMO"_s);
#else
    QSKIP("POSIX users and permissions");
#endif
}

// Config.ini is a directory here. Both a change and a read stop with FileError and empty output,
// instead of treating the file as empty.
void TestVelmoConfig::aFileThatCannotBeReadStopsEverything()
{
    // A folder in Config.ini's place: nothing is read as empty, nothing written.
    const Terminal terminal(configGeral(), QByteArray());
    QVERIFY(QDir(terminal.path()).mkdir(u"Config.ini"_s));
    const QString before = terminal.snapshot();
    for (const QStringList &args : { QStringList{ u"definir"_s, u"atacado=S"_s }, QStringList{ u"mostrar"_s } }) {
        const VelmoConfig::Result result = terminal.run(args);
        QCOMPARE(result.exitCode, int(VelmoConfig::FileError));
        QVERIFY2(
            text(result.err)
                .startsWith(u"Não foi possível ler \""_s + QDir::toNativeSeparators(terminal.file(u"Config.ini"_s))),
            result.err.constData());
        QVERIFY(result.out.isEmpty());
    }
    QCOMPARE(terminal.snapshot(), before);
}

void TestVelmoConfig::mostrarShowsEveryValueAndGoesOnPastABadOne()
{
    // COM3 becomes COM7, and the enciphered DADOS PORTA becomes "ZZ". IMPPORTA is left out of the
    // second replace because its value is not the enciphered text.
    QByteArray geral = configGeral();
    geral.replace("IMPPORTA=COM3", "IMPPORTA=COM7").replace(QByteArray("PORTA=") + enc(u"8080"_s, 0x33), "PORTA=ZZ");
    const Terminal terminal(geral);
    const VelmoConfig::Result json = terminal.run({ u"mostrar"_s, u"--json"_s });
    QCOMPARE(json.exitCode, 0);
    const QJsonArray rows = jsonOf(json.out).value(u"configuracoes"_s).toArray();
    // One row per setting, 27 in this schema, even when one value cannot be read.
    QCOMPARE(rows.size(), 27);
    QMap<QString, QJsonObject> byName;
    for (const QJsonValue &row : rows)
        byName[row[u"nome"_s].toString()] = row.toObject();
    QCOMPARE(byName[u"api_porta"_s].value(u"erro"_s).toString(), u"o valor cifrado guardado não pode ser decifrado"_s);
    QCOMPARE(byName[u"impressora_porta"_s].value(u"valor"_s).toString(), u"COM7"_s);
    QCOMPARE(byName[u"impressora_modelo"_s].value(u"valor"_s).toString(), u"ppEscPosEpson"_s);
    QCOMPARE(byName[u"banco_usuario"_s].value(u"valor"_s).toString(), u"sa"_s);
    // A secret shows only whether it is set; its row has no "valor" at all.
    QCOMPARE(byName[u"banco_senha"_s].value(u"definida"_s).toBool(), true);
    QVERIFY(!byName[u"banco_senha"_s].contains(u"valor"_s));

    // The text table pads names and full names into columns. The list index shows as its item
    // text, and an unreadable value as "(ilegível:" without stopping the listing.
    const QString table = text(terminal.run({ u"mostrar"_s }).out);
    QVERIFY2(table.contains(u"impressao_nfce"_s) && table.contains(u"ESCPOS"_s), qPrintable(table));
    QVERIFY2(
        table.contains(u"api_porta                  ConfigGeral.ini:DADOS:PORTA     (ilegível:"_s), qPrintable(table));
    QVERIFY2(table.contains(u"logo_estabelecimento       ConfigGeral.ini:CORES:LOGOEST   C:\\Velmo\\loja.png"_s),
        qPrintable(table));
}

// The rows expect exit 0 with a value on standard output, 1 for a missing name, and 5 when the
// stored value does not load. Either standard output or standard error is empty.
void TestVelmoConfig::obter_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("stored"); // a line of ConfigGeral.ini as it is stored instead
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("enciphered value in clear")
        << QStringList{ u"obter"_s, u"banco_servidor"_s } << QByteArray() << 0 << u"db.velmo.local\n"_s << QString();
    // The full name matches in any case; "CONFIG.INI:dados:Banco" reads BANCO from Config.ini.
    QTest::newRow("full name, any case") << QStringList{ u"obter"_s, u"CONFIG.INI:dados:Banco"_s } << QByteArray() << 0
                                         << u"VELMO\n"_s << QString();
    QTest::newRow("index as item text") << QStringList{ u"obter"_s, u"impressao_nfce"_s } << QByteArray() << 0
                                        << u"ESCPOS\n"_s << QString();
    QTest::newRow("a secret only as set")
        << QStringList{ u"obter"_s, u"api_senha"_s } << QByteArray() << 0 << u"(definida)\n"_s << QString();
    QTest::newRow("no name") << QStringList{ u"obter"_s } << QByteArray() << 1 << QString()
                             << u"obter precisa de um NOME.\n"_s;
    QTest::newRow("an index that names no item")
        << QStringList{ u"obter"_s, u"impressora_modelo"_s } << QByteArray("IMPMODELO=99") << 5 << QString()
        << u"impressora_modelo: o índice 99 não é um item da lista\n"_s;
    QTest::newRow("a colour that is not a number")
        << QStringList{ u"obter"_s, u"cor_txt_estruturas"_s } << QByteArray("TEXTO=azul") << 5 << QString()
        << u"cor_txt_estruturas: a cor guardada \"azul\" não é um número inteiro\n"_s;
    QTest::newRow("an enciphered value that does not decipher")
        << QStringList{ u"obter"_s, u"api_usuario"_s } << QByteArray("API_U=ZZ01") << 5 << QString()
        << u"api_usuario: o valor cifrado guardado não pode ser decifrado\n"_s;
}

// Each row passes one stored line, and it replaces the line with the same key in ConfigGeral.ini.
void TestVelmoConfig::obter()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, stored);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QByteArray geral = configGeral();
    if (!stored.isEmpty()) {
        // The key includes the '=', and searching for it after "\n" matches only at a line start.
        // For "TEXTO=azul", at points at the T, and the text up to the next CR ("TEXTO=16711680")
        // is replaced.
        const QByteArray key = stored.left(stored.indexOf('=') + 1);
        const qsizetype at = geral.indexOf("\n" + key) + 1;
        geral.replace(at, geral.indexOf('\r', at) - at, stored);
    }
    const Terminal terminal(geral);
    const VelmoConfig::Result result = terminal.run(args);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(text(result.out), out);
    QCOMPARE(text(result.err), err);
}

void TestVelmoConfig::verificar()
{
    {
        // The unaltered files must pass with exit 0.
        const Terminal clean;
        const VelmoConfig::Result result = clean.run({ u"verificar"_s });
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(text(result.out).contains(u"Todos os valores"), result.out.constData());
    }
    QByteArray geral = configGeral();
    // Three problems are planted: a colour that is not a number, a list index the test expects to
    // be flagged, and below, a SENHA cut to its first 6 characters plus "ZZ".
    geral.replace("TEXTO=16711680", "TEXTO=azul").replace("IMPMODELO=1", "IMPMODELO=14");
    QByteArray cfg = config();
    cfg.replace("SENHA=" + enc(DbSecret, 0xAA), "SENHA=" + enc(DbSecret, 0xAA).left(6) + "ZZ");
    const Terminal broken(geral, cfg);
    const VelmoConfig::Result result = broken.run({ u"verificar"_s, u"--json"_s });
    QCOMPARE(result.exitCode, int(VelmoConfig::Problems));
    QStringList found;
    for (const QJsonValue &p : jsonOf(result.out).value(u"problemas"_s).toArray())
        found << p[u"arquivo"_s].toString() + u' ' + p[u"secao"_s].toString() + u' ' + p[u"chave"_s].toString();
    // Problems are expected in file order, then in the order of their keys in the file.
    QCOMPARE(found,
        (QStringList{
            u"ConfigGeral.ini PDV IMPMODELO"_s, u"ConfigGeral.ini CORES TEXTO"_s, u"Config.ini DADOS SENHA"_s }));
    const QString people = text(broken.run({ u"verificar"_s }).out);
    QVERIFY2(
        people.contains(u"Config.ini [DADOS] SENHA (banco_senha): o valor cifrado guardado não pode ser decifrado"),
        qPrintable(people));
}

// Every row runs once as text and once with --json, and each must keep every secret out of its
// output.
void TestVelmoConfig::secretsNeverAppear_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    const QByteArray json
        = "{\"banco_senha\": \"" + DbSecret.toUtf8() + "\", \"api_senha\": \"" + ApiSecret.toUtf8() + "\"}";
    for (const bool asJson : { false, true }) {
        const QStringList mode = asJson ? QStringList{ u"--json"_s } : QStringList();
        const QByteArray suffix = asJson ? " --json" : "";
        QTest::newRow("mostrar" + suffix) << (QStringList{ u"mostrar"_s } + mode) << QByteArray();
        QTest::newRow("obter" + suffix) << (QStringList{ u"obter"_s, u"banco_senha"_s } + mode) << QByteArray();
        QTest::newRow("verificar" + suffix) << (QStringList{ u"verificar"_s } + mode) << QByteArray();
        // The stored database secret is given again, so nothing changes.
        QTest::newRow("definir unchanged" + suffix)
            << (QStringList{ u"definir"_s, u"banco_senha=-"_s } + mode) << DbSecret.toUtf8();
        // The lowercase API secret is a real change, so it gets written to ConfigGeral.ini.
        QTest::newRow("definir changed" + suffix)
            << (QStringList{ u"definir"_s, u"api_senha=-"_s, u"api_usuario=x"_s } + mode)
            << ApiSecret.toUtf8().toLower();
        QTest::newRow("aplicar unchanged" + suffix) << (QStringList{ u"aplicar"_s, u"-"_s } + mode) << json;
        // The secret rides along with an invalid atacado value, so the refusal must not echo it.
        QTest::newRow("refused with a secret given" + suffix)
            << (QStringList{ u"aplicar"_s, u"-"_s } + mode) << json.chopped(1) + ", \"atacado\": \"x\"}";
        QTest::newRow("secret on the command line" + suffix)
            << (QStringList{ u"definir"_s, u"banco_senha="_s + DbSecret } + mode) << QByteArray();
        // A euro sign in UTF-8 is appended, a character the cipher rejects.
        QTest::newRow("a secret the cipher cannot carry" + suffix)
            << (QStringList{ u"definir"_s, u"banco_senha=-"_s } + mode) << DbSecret.toUtf8() + "\xe2\x82\xac";
    }
}

// The output must not be empty, and it must contain no secret in clear, no lowercase API secret,
// and no stored enciphered form or 8-byte slice of one. The files written must not hold the new
// API secret in clear.
void TestVelmoConfig::secretsNeverAppear()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    const Terminal terminal;
    const QByteArray storedApi = enc(ApiSecret, 0x55);
    const QByteArray storedDb = enc(DbSecret, 0xAA);
    const VelmoConfig::Result result = terminal.run(args, input);
    const QByteArray output = result.out + result.err;
    QVERIFY(!output.isEmpty());
    for (const QByteArray &secret : { ApiSecret.toUtf8(), DbSecret.toUtf8(), ApiSecret.toUtf8().toLower(), storedApi,
             storedDb, storedApi.mid(2, 8), storedDb.mid(2, 8) })
        QVERIFY2(!output.contains(secret), output.constData());
    // Whatever was written holds no secret in clear either.
    for (const QString &name : { u"ConfigGeral.ini"_s, u"Config.ini"_s })
        QVERIFY(!readFile(terminal.file(name)).contains(ApiSecret.toUtf8().toLower()));
}

// The Context keeps its defaults apart from the arguments. Help needs no folder or password and
// exits 0.
void TestVelmoConfig::helpListsEveryName()
{
    VelmoConfig::Context context;
    context.arguments = QStringList{ u"--help"_s };
    const VelmoConfig::Result result = VelmoConfig::run(context);
    QCOMPARE(result.exitCode, 0);
    const QString help = text(result.out);
    // Every setting must be listed by its alias, indented by two blanks and followed by a blank,
    // together with its file:section:key name.
    for (const ConfigSchema::File &file : ConfigSchema::Files)
        for (const ConfigSchema::Setting &s : file.settings)
            QVERIFY2(help.contains(u"  "_s + s.alias.toString() + u' ')
                    && help.contains(u"%1:%2:%3"_s.arg(s.fileName, s.section, s.key)),
                qPrintable(s.alias.toString()));
    // Each exit code from 0 to 5 must start an indented help line, followed by two blanks.
    for (const char *code : { "0  ", "1  ", "2  ", "3  ", "4  ", "5  " })
        QVERIFY2(help.contains(u"\n  "_s + QLatin1String(code)), code);
    // Help must name the environment variable that carries the day's password.
    QVERIFY(help.contains(QLatin1String(VelmoConfig::DailyPasswordVariable)));
}

QTEST_GUILESS_MAIN(TestVelmoConfig)
#include "tst_velmoconfig.moc"
