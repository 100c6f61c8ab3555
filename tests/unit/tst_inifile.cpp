#include "FileWriteError.h"
#include "IniFile.h"
#include "IniGoldens.h"
#include "TestFiles.h"
#include "VelmoError.h"
#include "Windows1252.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

const QString GoldenDir = QStringLiteral(VELMO_TEST_DATA_DIR "/ini_goldens");

bool isBlank(QChar c)
{
    return (c.unicode() >= 0x09 && c.unicode() <= 0x0d) || c.unicode() == 0x1a || c.unicode() == 0x20;
}

QString trimmed(QStringView s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && isBlank(s[from]))
        ++from;
    while (to > from && isBlank(s[to - 1]))
        --to;
    return s.sliced(from, to - from).toString();
}

QString untilNul(const QString &s)
{
    const qsizetype nul = s.indexOf(QChar(u'\0'));
    return nul < 0 ? s : s.left(nul);
}

struct Text
{
    bool wide = false;
    QString text;
};

Text decode(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return { true, decoder.decode(bytes.sliced(2)) };
    }
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(Windows1252::toUnicode(static_cast<uchar>(bytes[i])));
    return { false, text };
}

QByteArray encode(const Text &text)
{
    if (text.wide) {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        return QByteArray("\xFF\xFE") + QByteArray(encoder.encode(text.text));
    }
    QByteArray bytes(text.text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.text.size(); ++i)
        bytes[i] = static_cast<char>(Windows1252::fromUnicode(text.text[i].unicode()));
    return bytes;
}

// The file as Wine writes it back after a change: every line rebuilt from its
// parts, blank lines dropped, CRLF throughout. A file that this leaves as it
// is is in the plain form, and Wine's bytes are then exactly Windows' bytes.
QByteArray wineRewrite(const QByteArray &bytes)
{
    const Text in = decode(bytes);
    QString out;
    bool previousKey = false;
    bool previousNameEmpty = false;
    for (QStringView line : QStringView(in.text).split(QRegularExpression(u"[\r\n]"_s))) {
        const QString content = trimmed(line);
        if (content.isEmpty())
            continue;
        const qsizetype close = content.lastIndexOf(u']');
        if (content.startsWith(u'[') && close > 0) {
            const QString name = untilNul(trimmed(QStringView(content).sliced(1, close - 1)));
            if (!name.isEmpty())
                out += u'[' + name + u"]\r\n"_s;
            previousKey = false;
            continue;
        }
        const qsizetype equals = content.indexOf(u'=');
        const QString name = untilNul(equals < 0 ? content : trimmed(QStringView(content).first(equals)));
        // Wine keeps only the first of consecutive lines without a key name.
        if (name.isEmpty() && previousKey && previousNameEmpty)
            continue;
        out += name;
        if (equals >= 0)
            out += u'=' + untilNul(trimmed(QStringView(content).sliced(equals + 1)));
        out += u"\r\n"_s;
        previousKey = true;
        previousNameEmpty = name.isEmpty();
    }
    return encode({ in.wide, out });
}

struct PhysicalLine
{
    QString content;
    QString lineBreak;
};

QList<PhysicalLine> physicalLines(const QString &text)
{
    QList<PhysicalLine> lines;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        qsizetype next = end;
        if (next < text.size())
            next += (text[next] == u'\r' && next + 1 < text.size() && text[next + 1] == u'\n') ? 2 : 1;
        lines.append({ text.sliced(pos, end - pos), text.sliced(end, next - end) });
        pos = next;
    }
    return lines;
}

// Checks that every line the writes did not touch is still there, in order,
// byte for byte; that only key lines went away (rewritten); and that every new
// line is a section or key line without surrounding blanks.
void checkUntouchedLines(const QByteArray &start, const QByteArray &result)
{
    const Text before = decode(start);
    const Text after = decode(result);
    const QList<PhysicalLine> a = physicalLines(before.text);
    const QList<PhysicalLine> b = physicalLines(after.text);
    QString style = u"\r\n"_s;
    for (const PhysicalLine &line : a) {
        if (!line.lineBreak.isEmpty()) {
            style = line.lineBreak;
            break;
        }
    }
    // Longest common subsequence of the line contents.
    QList<QList<int>> lcs(a.size() + 1, QList<int>(b.size() + 1, 0));
    for (qsizetype i = a.size() - 1; i >= 0; --i)
        for (qsizetype j = b.size() - 1; j >= 0; --j)
            lcs[i][j] = a[i].content == b[j].content ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    QStringList otherBreaks;
    QStringList rewrittenBreaks;
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i].content == b[j].content) {
            const bool gainedLineBreak = i == a.size() - 1 && a[i].lineBreak.isEmpty() && b[j].lineBreak == style;
            QVERIFY2(a[i].lineBreak == b[j].lineBreak || gainedLineBreak,
                qPrintable(u"line break of \"%1\" changed"_s.arg(a[i].content)));
            ++i;
            ++j;
        } else if (j < b.size() && (i == a.size() || lcs[i][j + 1] >= lcs[i + 1][j])) {
            const QString content = b[j].content;
            QVERIFY2(!content.isEmpty() && trimmed(content) == content, qPrintable(u"new line \"%1\""_s.arg(content)));
            if (b[j].lineBreak != style)
                otherBreaks.append(b[j].lineBreak);
            ++j;
        } else {
            const QString content = trimmed(a[i].content);
            QVERIFY2(!content.isEmpty() && !content.startsWith(u'['),
                qPrintable(u"line \"%1\" went away"_s.arg(a[i].content)));
            rewrittenBreaks.append(a[i].lineBreak);
            ++i;
        }
    }
    // A rewritten line keeps its own line break; new lines take the file's style.
    for (const QString &lineBreak : std::as_const(otherBreaks))
        QVERIFY2(rewrittenBreaks.removeOne(lineBreak), "a new line has another line break than the file's");
}

QDateTime modified(const QString &path)
{
    return QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
}

void setOldTimestamp(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-3), QFileDevice::FileModificationTime));
}

// A file with many foreign lines, as a terminal that other programs share may have.
QByteArray largeFile(int foreignLines)
{
    QByteArray bytes = "; configuração do terminal\r\n[DADOS]\r\nSERVIDOR=00\r\n";
    for (int i = 0; i < foreignLines; ++i) {
        if (i % 500 == 0)
            bytes += "[ESTOQUE_" + QByteArray::number(i / 500) + "]\r\n";
        bytes += "ITEM" + QByteArray::number(i) + "=produto número " + QByteArray::number(i * 7) + "\r\n";
    }
    return bytes;
}

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void wineGoldens_data();
    void wineGoldens();

    void refusals_data();
    void refusals();
    void acceptedAtTheLimits_data();
    void acceptedAtTheLimits();

    void failedSave_data();
    void failedSave();
    void unchangedWriteLeavesFileAlone();
    void permissionsKept();
    void ownerKeptByRoot_data();
    void ownerKeptByRoot();
    void savesAsAnOrdinaryUser_data();
    void savesAsAnOrdinaryUser();
    void stagedWritesCommitTogether();
    void changesOfOtherProgramsSurvive();
    void nonAsciiNamesMatchWithoutCase();
    void manyLookupsInOneSection();
    void survivesKillDuringSave();

private:
    QString path(const QString &name = u"ConfigGeral.ini"_s) const { return m_dir->filePath(name); }

    std::optional<QTemporaryDir> m_dir;
};

void TestIniFile::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

void TestIniFile::wineGoldens_data()
{
    QTest::addColumn<QString>("folder");
    const QStringList cases = QDir(GoldenDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QVERIFY2(!cases.isEmpty(), qPrintable(GoldenDir));
    for (const QString &name : cases)
        QTest::newRow(qPrintable(name)) << QDir(GoldenDir).filePath(name);
}

// Replays a script that Wine ran through the private-profile functions and
// compares the reads and the file. Wine rewrites the whole file on a change,
// Windows only the written line: for a starting file in the plain form both
// give the same bytes; otherwise the written lines and their place are
// compared through Wine's rewrite, and every other line must stay as it was.
void TestIniFile::wineGoldens()
{
    QFETCH(QString, folder);
    const QDir dir(folder);
    const QString file = path(u"golden.ini"_s);
    const bool hadStart = dir.exists(u"start.ini"_s);
    const QByteArray start = readFile(dir.filePath(u"start.ini"_s));
    if (hadStart)
        QVERIFY(writeFile(file, start));

    const QList<Command> script = readScript(dir.filePath(u"script.txt"_s));
    QList<QStringList> results = readTable(dir.filePath(u"results.txt"_s));
    QCOMPARE(results.size(), script.size());
    if (dir.exists(u"windows.txt"_s)) {
        for (const QStringList &row : readTable(dir.filePath(u"windows.txt"_s)))
            results[row[0].toInt()] = { u"R"_s, QString::number(row[1].size()), row[1] };
    }

    {
        TIniFile ini(file);
        for (qsizetype i = 0; i < script.size(); ++i) {
            const Command &c = script[i];
            const QString where = u"call %1: %2 [%3] %4"_s.arg(QString::number(i), c.kind, c.section, c.key);
            if (c.kind == u"W") {
                QCOMPARE(results[i].value(1), u"1"_s);
                try {
                    ini.WriteString(c.section, c.key, c.value);
                } catch (const VelmoError &e) {
                    QFAIL(qPrintable(where + u": "_s + e.text()));
                }
            } else {
                const QString read = ini.ReadString(c.section, c.key, c.value);
                QVERIFY2(read == results[i].value(2),
                    qPrintable(where + u": read \""_s + read + u"\", expected \""_s + results[i].value(2) + u'"'));
                QCOMPARE(read.size(), results[i].value(1).toInt());
            }
        }
    }

    const bool expectFile = dir.exists(u"expected.ini"_s);
    QCOMPARE(QFileInfo::exists(file), expectFile);
    if (!expectFile)
        return;
    const QByteArray expected = readFile(dir.filePath(u"expected.ini"_s));
    const QByteArray written = readFile(file);
    if (!hadStart || wineRewrite(start) == start) {
        QCOMPARE(written, expected);
    } else {
        QCOMPARE(wineRewrite(written), wineRewrite(expected));
        if (expected == start)
            QCOMPARE(written, start);
        checkUntouchedLines(start, written);
    }

    // What was read must also be what the file now holds.
    qsizetype lastWrite = -1;
    for (qsizetype i = 0; i < script.size(); ++i)
        if (script[i].kind == u"W")
            lastWrite = i;
    const TIniFile fresh(file);
    for (qsizetype i = lastWrite + 1; i < script.size(); ++i)
        QCOMPARE(fresh.ReadString(script[i].section, script[i].key, script[i].value), results[i].value(2));

    // The same writes staged and committed at once give the same file.
    const QString batchFile = path(u"batch.ini"_s);
    if (hadStart)
        QVERIFY(writeFile(batchFile, start));
    TIniFile batch(batchFile);
    for (const Command &c : script)
        if (c.kind == u"W")
            batch.StageString(c.section, c.key, c.value);
    batch.UpdateFile();
    QCOMPARE(readFile(batchFile), written);
}

void TestIniFile::refusals_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");

    const QByteArray ansi = "[DADOS]\r\nPORTA=1433\r\n";
    const QByteArray wide = QByteArray::fromHex("fffe5b0041005d000d000a00"); // "[A]\r\n" in UTF-16LE
    const QString tooLong(2048, u'x');
    QTest::newRow("line feed in value")
        << ansi << u"DADOS"_s << u"PORTA"_s << u"14\n33"_s
        << u"O valor da chave \"PORTA\" da seção \"DADOS\" contém uma quebra de linha, que o arquivo "
           "\"ConfigGeral.ini\" não pode guardar."_s;
    QTest::newRow("carriage return in value")
        << ansi << u"DADOS"_s << u"PORTA"_s << u"1433\r"_s
        << u"O valor da chave \"PORTA\" da seção \"DADOS\" contém uma quebra de linha"_s;
    QTest::newRow("line break in key")
        << ansi << u"DADOS"_s << u"POR\nTA"_s << u"1"_s
        << u"O nome da chave \"POR\nTA\" da seção \"DADOS\" contém uma quebra de linha"_s;
    QTest::newRow("line break in section")
        << ansi << u"DA\r\nDOS"_s << u"PORTA"_s << u"1"_s
        << u"O nome da seção \"DA\r\nDOS\" (chave \"PORTA\") contém uma quebra de linha"_s;
    QTest::newRow("line break in UTF-16 file") << wide << u"A"_s << u"K"_s << u"a\nb"_s
                                               << u"O valor da chave \"K\" da seção \"A\" contém uma quebra de linha"_s;
    QTest::newRow("NUL in value") << ansi << u"DADOS"_s << u"PORTA"_s
                                  << QStringView(u"14\0"
                                                 "33",
                                         5)
                                         .toString()
                                  << u"O valor da chave \"PORTA\" da seção \"DADOS\" contém um caractere nulo"_s;
    QTest::newRow("2048 characters")
        << ansi << u"DADOS"_s << u"PORTA"_s << tooLong
        << u"O valor da chave \"PORTA\" da seção \"DADOS\" tem 2048 caracteres; o arquivo \"ConfigGeral.ini\" "
           "guarda no máximo 2047 por valor."_s;
    QTest::newRow("2048 characters in UTF-16 file")
        << wide << u"A"_s << u"K"_s << tooLong << u"O valor da chave \"K\" da seção \"A\" tem 2048 caracteres"_s;
    QTest::newRow("not in Windows-1252: value")
        << ansi << u"DADOS"_s << u"PORTA"_s << u"Łódź"_s
        << u"O valor da chave \"PORTA\" da seção \"DADOS\" contém o caractere \"Ł\" (U+0141), que o arquivo "
           "\"ConfigGeral.ini\" (texto Windows-1252) não pode guardar."_s;
    QTest::newRow("not in Windows-1252: key")
        << ansi << u"DADOS"_s << u"Ключ"_s << u"1"_s
        << u"O nome da chave \"Ключ\" da seção \"DADOS\" contém o caractere \"К\""_s;
    QTest::newRow("not in Windows-1252: section")
        << ansi << u"日本"_s << u"K"_s << u"1"_s
        << u"O nome da seção \"日本\" (chave \"K\") contém o caractere \"日\""_s;
    QTest::newRow("not in Windows-1252: emoji")
        << ansi << u"DADOS"_s << u"PORTA"_s << u"ok 😀"_s << u"contém o caractere \"😀\" (U+1F600)"_s;
    QTest::newRow("byte Windows-1252 leaves undefined")
        << ansi << u"DADOS"_s << u"PORTA"_s << u"a\u0081b"_s << u"contém o caractere"_s;
    QTest::newRow("new file is Windows-1252")
        << QByteArray() << u"DADOS"_s << u"PORTA"_s << u"Ω"_s << u"contém o caractere \"Ω\" (U+03A9)"_s;
    QTest::newRow("equals sign in key") << ansi << u"DADOS"_s << u"A=B"_s << u"1"_s
                                        << u"O nome da chave \"A=B\" da seção \"DADOS\" contém \"=\""_s;
    // Found by fuzz_inifile: a line rewritten or added at the start of an
    // 8-bit file would begin with the UTF-16 byte-order mark.
    QTest::newRow("rewritten first line would start with FF FE")
        << QByteArray("\t\xFF\xFE=1\r\n[DADOS]\r\n") << QString() << u"\u00FF\u00FE"_s << u"2"_s
        << u"O nome da chave \"ÿþ\" da seção \"\" começa com \"ÿþ\", que no início do arquivo \"ConfigGeral.ini\" o "
           u"faria "
           "ser lido como texto UTF-16."_s;
    QTest::newRow("new first line would start with FF FE")
        << QByteArray() << QString() << u"ÿþX"_s << u"2"_s << u"começa com \"ÿþ\""_s;
    QTest::newRow("key that reads as a section")
        << ansi << u"DADOS"_s << u"[X]"_s << u"1"_s << u"O nome da chave \"[X]\" da seção \"DADOS\" começa com \"[\""_s;
}

// A value the file cannot give back as written is refused before anything is
// written; a refused write leaves earlier staged writes usable.
void TestIniFile::refusals()
{
    QFETCH(QByteArray, start);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, message);

    const QString file = path();
    if (!start.isEmpty()) {
        QVERIFY(writeFile(file, start));
        setOldTimestamp(file);
    }
    const QDateTime before = modified(file);

    TIniFile ini(file);
    try {
        ini.WriteString(section, key, value);
        QFAIL("WriteString accepted it");
    } catch (const VelmoError &e) {
        QVERIFY2(e.text().startsWith(message) || e.text().contains(message), qPrintable(e.text()));
    }
    QCOMPARE(QFileInfo::exists(file), !start.isEmpty());
    QCOMPARE(readFile(file), start);
    QCOMPARE(modified(file), before);

    ini.StageString(u"DADOS"_s, u"SERVIDOR"_s, u"AB01"_s);
    QVERIFY_THROWS_EXCEPTION(VelmoError, ini.StageString(section, key, value));
    QCOMPARE(ini.ReadString(section, key, u"nada"_s), TIniFile(file).ReadString(section, key, u"nada"_s));
    ini.UpdateFile();
    const TIniFile reread(file);
    QCOMPARE(reread.ReadString(u"DADOS"_s, u"SERVIDOR"_s, QString()), u"AB01"_s);
}

void TestIniFile::acceptedAtTheLimits_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("readBack");
    const QByteArray wide = QByteArray::fromHex("fffe5b0041005d000d000a00");
    QTest::newRow("2047 characters") << QByteArray() << QString(2047, u'x') << QString(2047, u'x');
    QTest::newRow("leading blanks are not stored")
        << QByteArray() << u"   "_s + QString(2047, u'y') << QString(2047, u'y');
    QTest::newRow("every Windows-1252 character")
        << QByteArray() << u"€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ ¡ÿ"_s << u"€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ ¡ÿ"_s;
    QTest::newRow("anything in UTF-16") << wide << u"Łódź Ключ 日本 😀"_s << u"Łódź Ключ 日本 😀"_s;
}

void TestIniFile::acceptedAtTheLimits()
{
    QFETCH(QByteArray, start);
    QFETCH(QString, value);
    QFETCH(QString, readBack);
    const QString file = path();
    if (!start.isEmpty())
        QVERIFY(writeFile(file, start));
    TIniFile(file).WriteString(u"A"_s, u"K"_s, value);
    QCOMPARE(TIniFile(file).ReadString(u"A"_s, u"K"_s, QString()), readBack);
    QCOMPARE(readFile(file).startsWith("\xFF\xFE"), !start.isEmpty());
}

void TestIniFile::failedSave_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<bool>("isFolder");
    QTest::addColumn<bool>("isPipe");
    QTest::newRow("path is a folder") << u"ConfigGeral.ini"_s << true << false;
    QTest::newRow("folder does not exist") << u"falta/ConfigGeral.ini"_s << false << false;
#ifndef Q_OS_WIN
    // Read without waiting for a writer that never comes.
    QTest::newRow("path is a pipe") << u"ConfigGeral.ini"_s << false << true;
#endif
}

// Tests run as root, so permission bits would not stop a write; a folder in
// the file's place and a missing folder do.
void TestIniFile::failedSave()
{
    QFETCH(QString, relativePath);
    QFETCH(bool, isFolder);
    QFETCH(bool, isPipe);
    const QString file = path(relativePath);
    if (isFolder) {
        QVERIFY(QDir().mkpath(file));
        QVERIFY(writeFile(file + u"/inside.txt"_s, "keep"));
    }
#ifndef Q_OS_WIN
    if (isPipe)
        QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
#endif
    const QString message = u"Unable to write to "_s + QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());

    TIniFile ini(file);
    QCOMPARE(ini.ReadString(u"DADOS"_s, u"PORTA"_s, u"pad"_s), u"pad"_s);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (attempt == 0) {
                ini.WriteString(u"DADOS"_s, u"PORTA"_s, u"1433"_s);
            } else {
                ini.StageString(u"DADOS"_s, u"SERVIDOR"_s, u"x"_s);
                ini.UpdateFile();
            }
            QFAIL("the write succeeded");
        } catch (const VelmoError &e) {
            QCOMPARE(e.text(), message);
        }
    }
    QCOMPARE(QFileInfo(file).isDir(), isFolder);
    if (isFolder)
        QCOMPARE(QDir(file).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{ u"inside.txt"_s });
    else if (isPipe)
        QVERIFY(QFileInfo::exists(file) && !QFileInfo(file).isFile());
    else
        QVERIFY(!QFileInfo::exists(QFileInfo(file).absolutePath()));
}

void TestIniFile::unchangedWriteLeavesFileAlone()
{
    const QString file = path();
    const QByteArray start = "[DADOS]\r\n  PORTA = 1433  \r\nQ=\"x\"\r\n";
    QVERIFY(writeFile(file, start));
    setOldTimestamp(file);
    const QDateTime before = modified(file);

    TIniFile ini(file);
    ini.WriteString(u"dados"_s, u"porta"_s, u"1433"_s);
    ini.StageString(u"DADOS"_s, u"Q"_s, u"\"x\""_s);
    ini.UpdateFile();
    // Changed and changed back before the commit: no byte differs.
    ini.StageString(u"DADOS"_s, u"PORTA"_s, u"3050"_s);
    ini.StageString(u"DADOS"_s, u"PORTA"_s, u"1433"_s);
    ini.UpdateFile();
    ini.UpdateFile();
    QCOMPARE(readFile(file), start);
    QCOMPARE(modified(file), before);

    ini.WriteString(u"DADOS"_s, u"PORTA"_s, u"3050"_s);
    QCOMPARE(readFile(file), QByteArray("[DADOS]\r\nPORTA=3050\r\nQ=\"x\"\r\n"));
    QVERIFY(modified(file) > before);

    // Reading a missing file creates nothing.
    QCOMPARE(TIniFile(path(u"Config.ini"_s)).ReadString(u"DADOS"_s, u"BANCO"_s, QString()), QString());
    QVERIFY(!QFileInfo::exists(path(u"Config.ini"_s)));
}

void TestIniFile::permissionsKept()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps a file's access rights in its folder's and file's access lists, not in permission bits");
#endif
    const QString file = path();
    QVERIFY(writeFile(file, "[DADOS]\r\nPORTA=1433\r\n"));
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
        | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(file, permissions));
    TIniFile(file).WriteString(u"DADOS"_s, u"PORTA"_s, u"3050"_s);
    QCOMPARE(readFile(file), QByteArray("[DADOS]\r\nPORTA=3050\r\n"));
    QCOMPARE(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
        permissions);
}

void TestIniFile::ownerKeptByRoot_data()
{
    QTest::addColumn<int>("fileOwner"); // uid; -1: no file yet
    QTest::addColumn<int>("fileGroup");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("folderOwner"); // uid and gid

    constexpr int user = 65534; // nobody, nogroup
    QTest::newRow("the terminal user's private file") << user << user << 0600 << 0;
    QTest::newRow("root's file in the terminal user's group") << 0 << user << 0640 << user;
    QTest::newRow("set-group-id bit") << user << user << 02660 << user;
    QTest::newRow("new file in the terminal user's folder: theirs") << -1 << -1 << -1 << user;
    QTest::newRow("new file in root's folder: root's") << -1 << -1 << -1 << 0;
}

// Root (Ansible's become, or the editor started by root) saves the terminal
// user's files: each keeps its owner, group and mode.
void TestIniFile::ownerKeptByRoot()
{
#ifdef Q_OS_UNIX
    QFETCH(int, fileOwner);
    QFETCH(int, fileGroup);
    QFETCH(int, fileMode);
    QFETCH(int, folderOwner);
    if (::geteuid() != 0)
        QSKIP("needs root to save files of another user");
    const QString folder = path(u"terminal"_s);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(::chown(QFile::encodeName(folder).constData(), uid_t(folderOwner), gid_t(folderOwner)) == 0);
    const QString file = folder + u"/Config.ini"_s;
    struct stat was
    {
    };
    if (fileOwner >= 0) {
        QVERIFY(writeFile(file, "[DADOS]\r\nPORTA=1433\r\n"));
        QVERIFY(::chown(QFile::encodeName(file).constData(), uid_t(fileOwner), gid_t(fileGroup)) == 0);
        QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(fileMode)) == 0);
        QVERIFY(::stat(QFile::encodeName(file).constData(), &was) == 0);
    }

    TIniFile(file).WriteString(u"DADOS"_s, u"PORTA"_s, u"3050"_s);

    QCOMPARE(readFile(file), QByteArray("[DADOS]\r\nPORTA=3050\r\n"));
    struct stat now
    {
    };
    QVERIFY(::stat(QFile::encodeName(file).constData(), &now) == 0);
    if (fileOwner >= 0) {
        QVERIFY2(now.st_ino != was.st_ino, "replaced in one step");
        QCOMPARE(now.st_uid, uid_t(fileOwner));
        QCOMPARE(now.st_gid, gid_t(fileGroup));
        QCOMPARE(now.st_mode & 07777, mode_t(fileMode));
    } else {
        QCOMPARE(now.st_uid, uid_t(folderOwner));
        QCOMPARE(now.st_gid, gid_t(folderOwner));
    }
    QCOMPARE(
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{ u"Config.ini"_s });
#else
    QSKIP("owners and groups are POSIX's");
#endif
}

void TestIniFile::savesAsAnOrdinaryUser_data()
{
    QTest::addColumn<bool>("userOwnsFolder");
    QTest::addColumn<int>("fileMode"); // -1: no file
    QTest::addColumn<int>("fileOwner"); // uid and gid of the file
    QTest::addColumn<int>("fileGroup");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("sameFile"); // written in place rather than replaced
    QTest::addColumn<QString>("reason"); // after "Unable to write to <path>: "

    constexpr int user = 65534; // nobody, nogroup
    const QString notKept = FileWriteError::explanation(FileWriteError::Cause::OwnerNotKept);
    QTest::newRow("own folder: replaced in one step") << true << 0640 << user << user << true << false << QString();
    QTest::newRow("own folder, root's file writable by all: owner not kept")
        << true << 0666 << 0 << 0 << false << true << notKept;
    QTest::newRow("own folder, own file of root's group: group not kept")
        << true << 0660 << user << 0 << false << true << notKept;
    QTest::newRow("protected folder, writable file: written in place")
        << false << 0640 << user << user << true << true << QString();
    QTest::newRow("protected folder, writable file, other bits")
        << false << 0604 << user << user << true << true << QString();
    QTest::newRow("protected folder, root's file writable by all")
        << false << 0666 << 0 << 0 << true << true << QString();
    QTest::newRow("protected folder, read-only file") << false << 0440 << user << user << false << true << QString();
    QTest::newRow("protected folder, no file") << false << -1 << user << user << false << false << QString();
}

// The tests run as root, whom no permission stops; the save runs in a child
// process as the user "nobody".
void TestIniFile::savesAsAnOrdinaryUser()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, userOwnsFolder);
    QFETCH(int, fileMode);
    QFETCH(int, fileOwner);
    QFETCH(int, fileGroup);
    QFETCH(bool, saved);
    QFETCH(bool, sameFile);
    QFETCH(QString, reason);
    if (::geteuid() != 0)
        QSKIP("needs root to run the save as another user");
    const QString setpriv = QStandardPaths::findExecutable(u"setpriv"_s);
    if (setpriv.isEmpty())
        QSKIP("setpriv (util-linux) is missing");
    constexpr uid_t nobody = 65534;
    constexpr gid_t nogroup = 65534;

    // The user must be able to reach the folder, not to write in it.
    QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
    const QString folder = path(u"terminal"_s);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    if (userOwnsFolder)
        QVERIFY(::chown(QFile::encodeName(folder).constData(), nobody, nogroup) == 0);
    const QString file = folder + u"/ConfigGeral.ini"_s;
    const QByteArray before = "[DADOS]\r\nPORTA=1433\r\n";
    struct stat was
    {
    };
    if (fileMode >= 0) {
        QVERIFY(writeFile(file, before));
        QVERIFY(::chown(QFile::encodeName(file).constData(), uid_t(fileOwner), gid_t(fileGroup)) == 0);
        QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(fileMode)) == 0);
        QVERIFY(::stat(QFile::encodeName(file).constData(), &was) == 0);
    }

    QProcess child;
    child.start(setpriv,
        { u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s, QStringLiteral(VELMO_INI_SAVE_CHILD), file,
            u"3050"_s });
    QVERIFY(child.waitForFinished(60000));
    const QString error = QString::fromUtf8(child.readAllStandardError());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == (saved ? 0 : 1), qPrintable(error));

    if (saved) {
        QCOMPARE(readFile(file), QByteArray("[DADOS]\r\nPORTA=3050\r\n"));
    } else {
        QCOMPARE(error, u"Unable to write to "_s + file + (reason.isEmpty() ? QString() : u": "_s + reason));
        QCOMPARE(readFile(file), fileMode >= 0 ? before : QByteArray());
        QCOMPARE(QFileInfo::exists(file), fileMode >= 0);
    }
    if (fileMode >= 0) {
        struct stat now
        {
        };
        QVERIFY(::stat(QFile::encodeName(file).constData(), &now) == 0);
        QCOMPARE(now.st_mode & 07777, mode_t(fileMode));
        QCOMPARE(now.st_uid, uid_t(fileOwner));
        QCOMPARE(now.st_gid, gid_t(fileGroup));
        QCOMPARE(now.st_ino == was.st_ino, sameFile);
    }
    // Nothing is left behind next to the file.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        fileMode >= 0 ? QStringList{ u"ConfigGeral.ini"_s } : QStringList());
#else
    QSKIP("runs the save as another user through setpriv");
#endif
}

// The editor saves a file with many keys in one commit; reads see staged
// values before it.
void TestIniFile::stagedWritesCommitTogether()
{
    const QString file = path();
    QVERIFY(writeFile(file, "[PDV]\r\nIMPMODELO=0\r\n"));
    TIniFile ini(file);
    ini.StageString(u"PDV"_s, u"IMPMODELO"_s, u"1"_s);
    ini.StageString(u"PDV"_s, u"ATACADO"_s, u"S"_s);
    ini.StageString(u"CORES"_s, u"TEXTO"_s, u"$00FFFFFF"_s);
    ini.StageString(u"cores"_s, u"texto"_s, u"$000000FF"_s);
    QCOMPARE(ini.ReadString(u"PDV"_s, u"IMPMODELO"_s, QString()), u"1"_s);
    QCOMPARE(ini.ReadString(u"Cores"_s, u"Texto"_s, QString()), u"$000000FF"_s);
    QCOMPARE(readFile(file), QByteArray("[PDV]\r\nIMPMODELO=0\r\n"));
    ini.UpdateFile();
    QCOMPARE(readFile(file), QByteArray("[PDV]\r\nIMPMODELO=1\r\nATACADO=S\r\n[CORES]\r\nTEXTO=$000000FF\r\n"));
}

// A TIniFile reads the file once; a commit applies its writes to what the
// file holds at that moment, so another program's change is not undone.
void TestIniFile::changesOfOtherProgramsSurvive()
{
    const QString file = path();
    QVERIFY(writeFile(file, "[DADOS]\r\nPORTA=1433\r\n"));
    TIniFile ini(file);
    QCOMPARE(ini.ReadString(u"DADOS"_s, u"PORTA"_s, QString()), u"1433"_s);
    QVERIFY(writeFile(file, "; outro programa\n[DADOS]\nBANCO=velmo\nPORTA=1433\n"));
    ini.WriteString(u"DADOS"_s, u"PORTA"_s, u"3050"_s);
    QCOMPARE(readFile(file), QByteArray("; outro programa\n[DADOS]\nBANCO=velmo\nPORTA=3050\n"));

    // A change that keeps the size shows in the time stamp.
    TIniFile again(file);
    QCOMPARE(again.ReadString(u"DADOS"_s, u"BANCO"_s, QString()), u"velmo"_s);
    QVERIFY(writeFile(file, "; outro programa\n[DADOS]\nBANCO=teste\nPORTA=3050\n"));
    {
        QFile touched(file);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(QDateTime::currentDateTimeUtc().addSecs(5), QFileDevice::FileModificationTime));
    }
    again.WriteString(u"DADOS"_s, u"PORTA"_s, u"1433"_s);
    QCOMPARE(readFile(file), QByteArray("; outro programa\n[DADOS]\nBANCO=teste\nPORTA=1433\n"));

    // The other program made the file Windows-1252 where it was UTF-16: the
    // staged value no longer fits and nothing is written.
    const QString wideFile = path(u"Config.ini"_s);
    QVERIFY(writeFile(wideFile, QByteArray::fromHex("fffe5b0041005d000d000a00")));
    TIniFile wide(wideFile);
    wide.StageString(u"A"_s, u"K"_s, u"Ω"_s);
    QVERIFY(writeFile(wideFile, "[A]\r\n"));
    QVERIFY_THROWS_EXCEPTION(VelmoError, wide.UpdateFile());
    QCOMPARE(readFile(wideFile), QByteArray("[A]\r\n"));
}

// Windows compares names through the Unicode upper-case mapping, one character
// at a time (Wine, which folds only ASCII, parts from it here).
void TestIniFile::nonAsciiNamesMatchWithoutCase()
{
    const QString file = path();
    QVERIFY(writeFile(
        file, QByteArray("[Ação]\r\nÉpoca=1\r\n").replace("Ação", "A\xe7\xe3o").replace("Época", "\xc9poca")));
    TIniFile ini(file);
    QCOMPARE(ini.ReadString(u"AÇÃO"_s, u"época"_s, QString()), u"1"_s);
    ini.WriteString(u"AÇÃO"_s, u"ÉPOCA"_s, u"2"_s);
    QCOMPARE(readFile(file), QByteArray("[A\xe7\xe3o]\r\n\xc9poca=2\r\n"));
    // One character for one: "ß" is not "SS".
    ini.WriteString(u"Straße"_s, u"K"_s, u"3"_s);
    QCOMPARE(ini.ReadString(u"STRASSE"_s, u"K"_s, u"nao"_s), u"nao"_s);
    QCOMPARE(ini.ReadString(u"STRAßE"_s, u"k"_s, u"nao"_s), u"3"_s);
}

// Enough lookups in one large section to make the engine index it: the first
// of duplicate keys still wins, before and after the index exists.
void TestIniFile::manyLookupsInOneSection()
{
    const QString file = path();
    QByteArray bytes = "[OUTRA]\r\nK1=fora\r\n[PDV]\r\n";
    for (int i = 0; i < 300; ++i)
        bytes += "K" + QByteArray::number(i) + "=v" + QByteArray::number(i) + "\r\n";
    for (int i = 0; i < 300; i += 7)
        bytes += "k" + QByteArray::number(i) + "=duplicada\r\n";
    bytes += "[FIM]\r\nX=1\r\n";
    QVERIFY(writeFile(file, bytes));

    TIniFile ini(file);
    for (int round = 0; round < 2; ++round) {
        for (int i = 299; i >= 0; --i)
            QCOMPARE(ini.ReadString(u"pdv"_s, u"k%1"_s.arg(i), QString()), u"v%1"_s.arg(i));
        QCOMPARE(ini.ReadString(u"PDV"_s, u"K300"_s, u"nada"_s), u"nada"_s);
    }
    for (int i = 0; i < 300; i += 3)
        ini.StageString(u"PDV"_s, u"K%1"_s.arg(i), u"n%1"_s.arg(i));
    ini.StageString(u"PDV"_s, u"NOVA"_s, u"x"_s);
    ini.UpdateFile();

    const TIniFile reread(file);
    for (int i = 0; i < 300; ++i)
        QCOMPARE(reread.ReadString(u"PDV"_s, u"K%1"_s.arg(i), QString()), (i % 3 ? u"v%1"_s : u"n%1"_s).arg(i));
    QCOMPARE(reread.ReadString(u"PDV"_s, u"NOVA"_s, QString()), u"x"_s);
    QCOMPARE(reread.ReadString(u"OUTRA"_s, u"K1"_s, QString()), u"fora"_s);
    QVERIFY(readFile(file).contains("k294=duplicada\r\nNOVA=x\r\n[FIM]"));
}

// A child saves a large file in a loop and is killed at random moments; the
// file is then always one complete version.
void TestIniFile::survivesKillDuringSave()
{
    const QString file = path();
    QVERIFY(writeFile(file, largeFile(100000)));
    // The two versions the child alternates between.
    TIniFile(file).WriteString(u"DADOS"_s, u"SERVIDOR"_s, u"A"_s);
    const QByteArray versionA = readFile(file);
    const QString other = path(u"other.ini"_s);
    QVERIFY(writeFile(other, versionA));
    TIniFile(other).WriteString(u"DADOS"_s, u"SERVIDOR"_s, u"B"_s);
    const QByteArray versionB = readFile(other);
    QVERIFY(versionA != versionB);

    // VELMO_TEST_SEED replays a run; the seed is printed either way.
    bool seedGiven = false;
    const quint32 seed = qEnvironmentVariable("VELMO_TEST_SEED").toUInt(&seedGiven);
    const quint32 usedSeed = seedGiven ? seed : QRandomGenerator::global()->generate();
    qInfo("random seed %u (set VELMO_TEST_SEED=%u to replay)", usedSeed, usedSeed);
    QRandomGenerator random(usedSeed);
    for (int run = 0; run < 20; ++run) {
        QProcess child;
        child.start(QStringLiteral(VELMO_INI_CRASH_CHILD), { file });
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        // Wait for a first save to finish, then kill somewhere in the next ones.
        while (!child.canReadLine())
            QVERIFY2(child.waitForReadyRead(10000), "the child did not save");
        QThread::usleep(random.bounded(100000));
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QByteArray now = readFile(file);
        QVERIFY2(now == versionA || now == versionB,
            qPrintable(u"run %1: %2 bytes, neither version"_s.arg(run).arg(now.size())));
    }
}

QTEST_APPLESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
