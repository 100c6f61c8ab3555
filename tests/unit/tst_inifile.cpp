#include "IniFile.h"
#include "VelmoError.h"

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

namespace {

const QString GoldenDir = QStringLiteral(VELMO_TEST_DATA_DIR "/ini_goldens");

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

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

// The escapes of the golden scripts: \\ \t \n \r \uXXXX.
QString unescape(QStringView text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const QChar c = text[++i];
        if (c == u't')
            out += u'\t';
        else if (c == u'n')
            out += u'\n';
        else if (c == u'r')
            out += u'\r';
        else if (c == u'u') {
            out += QChar(static_cast<char16_t>(text.sliced(i + 1, 4).toUShort(nullptr, 16)));
            i += 4;
        } else
            out += c;
    }
    return out;
}

QList<QStringList> readTable(const QString &path)
{
    QList<QStringList> rows;
    const QString text = QString::fromUtf8(readBytes(path));
    for (QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        QStringList fields;
        for (QStringView field : line.split(u'\t'))
            fields << unescape(field);
        rows << fields;
    }
    return rows;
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
        return {true, decoder.decode(bytes.sliced(2))};
    }
    QStringDecoder decoder("windows-1252");
    return {false, decoder.decode(bytes)};
}

QByteArray encode(const Text &text)
{
    if (text.wide) {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        return QByteArray("\xFF\xFE") + QByteArray(encoder.encode(text.text));
    }
    QStringEncoder encoder("windows-1252");
    return encoder.encode(text.text);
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
    for (QStringView line : QStringView(in.text).split(QRegularExpression(u"[\r\n]"_qs))) {
        const QString content = trimmed(line);
        if (content.isEmpty())
            continue;
        const qsizetype close = content.lastIndexOf(u']');
        if (content.startsWith(u'[') && close > 0) {
            const QString name = untilNul(trimmed(QStringView(content).sliced(1, close - 1)));
            if (!name.isEmpty())
                out += u'[' + name + u"]\r\n"_qs;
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
        out += u"\r\n"_qs;
        previousKey = true;
        previousNameEmpty = name.isEmpty();
    }
    return encode({in.wide, out});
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
        lines.append({text.sliced(pos, end - pos), text.sliced(end, next - end)});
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
    QString style = u"\r\n"_qs;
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
                     qPrintable(u"line break of \"%1\" changed"_qs.arg(a[i].content)));
            ++i;
            ++j;
        } else if (j < b.size() && (i == a.size() || lcs[i][j + 1] >= lcs[i + 1][j])) {
            const QString content = b[j].content;
            QVERIFY2(!content.isEmpty() && trimmed(content) == content, qPrintable(u"new line \"%1\""_qs.arg(content)));
            if (b[j].lineBreak != style)
                otherBreaks.append(b[j].lineBreak);
            ++j;
        } else {
            const QString content = trimmed(a[i].content);
            QVERIFY2(!content.isEmpty() && !content.startsWith(u'['),
                     qPrintable(u"line \"%1\" went away"_qs.arg(a[i].content)));
            rewrittenBreaks.append(a[i].lineBreak);
            ++i;
        }
    }
    // A rewritten line keeps its own line break; new lines take the file's style.
    for (const QString &lineBreak : std::as_const(otherBreaks))
        QVERIFY2(rewrittenBreaks.removeOne(lineBreak), "a new line has another line break than the file's");
}

struct Command
{
    QString kind;
    QString section;
    QString key;
    QString value;
};

QList<Command> readScript(const QString &path)
{
    QList<Command> commands;
    for (const QStringList &row : readTable(path)) {
        if (row.size() == 4)
            commands.append({row[0], row[1], row[2], row[3]});
    }
    return commands;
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
    void savesAsAnOrdinaryUser_data();
    void savesAsAnOrdinaryUser();
    void stagedWritesCommitTogether();
    void changesOfOtherProgramsSurvive();
    void nonAsciiNamesMatchWithoutCase();
    void manyLookupsInOneSection();
    void survivesKillDuringSave();

private:
    QString path(const QString &name = u"ConfigGeral.ini"_qs) const { return m_dir->filePath(name); }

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
    const QString file = path(u"golden.ini"_qs);
    const bool hadStart = dir.exists(u"start.ini"_qs);
    const QByteArray start = readBytes(dir.filePath(u"start.ini"_qs));
    if (hadStart)
        writeBytes(file, start);

    const QList<Command> script = readScript(dir.filePath(u"script.txt"_qs));
    QList<QStringList> results = readTable(dir.filePath(u"results.txt"_qs));
    QCOMPARE(results.size(), script.size());
    if (dir.exists(u"windows.txt"_qs)) {
        for (const QStringList &row : readTable(dir.filePath(u"windows.txt"_qs)))
            results[row[0].toInt()] = {u"R"_qs, QString::number(row[1].size()), row[1]};
    }

    {
        TIniFile ini(file);
        for (qsizetype i = 0; i < script.size(); ++i) {
            const Command &c = script[i];
            const QString where = u"call %1: %2 [%3] %4"_qs.arg(QString::number(i), c.kind, c.section, c.key);
            if (c.kind == u"W") {
                QCOMPARE(results[i].value(1), u"1"_qs);
                try {
                    ini.WriteString(c.section, c.key, c.value);
                } catch (const VelmoError &e) {
                    QFAIL(qPrintable(where + u": "_qs + e.text()));
                }
            } else {
                const QString read = ini.ReadString(c.section, c.key, c.value);
                QVERIFY2(read == results[i].value(2),
                         qPrintable(where + u": read \""_qs + read + u"\", expected \""_qs + results[i].value(2)
                                    + u'"'));
                QCOMPARE(read.size(), results[i].value(1).toInt());
            }
        }
    }

    const bool expectFile = dir.exists(u"expected.ini"_qs);
    QCOMPARE(QFileInfo::exists(file), expectFile);
    if (!expectFile)
        return;
    const QByteArray expected = readBytes(dir.filePath(u"expected.ini"_qs));
    const QByteArray written = readBytes(file);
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
    const QString batchFile = path(u"batch.ini"_qs);
    if (hadStart)
        writeBytes(batchFile, start);
    TIniFile batch(batchFile);
    for (const Command &c : script)
        if (c.kind == u"W")
            batch.StageString(c.section, c.key, c.value);
    batch.UpdateFile();
    QCOMPARE(readBytes(batchFile), written);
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
        << ansi << u"DADOS"_qs << u"PORTA"_qs << u"14\n33"_qs
        << u"O valor da chave \"PORTA\" da seção \"DADOS\" contém uma quebra de linha, que o arquivo "
           "\"ConfigGeral.ini\" não pode guardar."_qs;
    QTest::newRow("carriage return in value") << ansi << u"DADOS"_qs << u"PORTA"_qs << u"1433\r"_qs
                                              << u"O valor da chave \"PORTA\" da seção \"DADOS\" contém uma quebra de linha"_qs;
    QTest::newRow("line break in key") << ansi << u"DADOS"_qs << u"POR\nTA"_qs << u"1"_qs
                                       << u"O nome da chave \"POR\nTA\" da seção \"DADOS\" contém uma quebra de linha"_qs;
    QTest::newRow("line break in section") << ansi << u"DA\r\nDOS"_qs << u"PORTA"_qs << u"1"_qs
                                           << u"O nome da seção \"DA\r\nDOS\" (chave \"PORTA\") contém uma quebra de linha"_qs;
    QTest::newRow("line break in UTF-16 file") << wide << u"A"_qs << u"K"_qs << u"a\nb"_qs
                                               << u"O valor da chave \"K\" da seção \"A\" contém uma quebra de linha"_qs;
    QTest::newRow("NUL in value") << ansi << u"DADOS"_qs << u"PORTA"_qs << QStringView(u"14\0" "33", 5).toString()
                                  << u"O valor da chave \"PORTA\" da seção \"DADOS\" contém um caractere nulo"_qs;
    QTest::newRow("2048 characters")
        << ansi << u"DADOS"_qs << u"PORTA"_qs << tooLong
        << u"O valor da chave \"PORTA\" da seção \"DADOS\" tem 2048 caracteres; o arquivo \"ConfigGeral.ini\" "
           "guarda no máximo 2047 por valor."_qs;
    QTest::newRow("2048 characters in UTF-16 file")
        << wide << u"A"_qs << u"K"_qs << tooLong << u"O valor da chave \"K\" da seção \"A\" tem 2048 caracteres"_qs;
    QTest::newRow("not in Windows-1252: value")
        << ansi << u"DADOS"_qs << u"PORTA"_qs << u"Łódź"_qs
        << u"O valor da chave \"PORTA\" da seção \"DADOS\" contém o caractere \"Ł\" (U+0141), que o arquivo "
           "\"ConfigGeral.ini\" (texto Windows-1252) não pode guardar."_qs;
    QTest::newRow("not in Windows-1252: key") << ansi << u"DADOS"_qs << u"Ключ"_qs << u"1"_qs
                                              << u"O nome da chave \"Ключ\" da seção \"DADOS\" contém o caractere \"К\""_qs;
    QTest::newRow("not in Windows-1252: section")
        << ansi << u"日本"_qs << u"K"_qs << u"1"_qs << u"O nome da seção \"日本\" (chave \"K\") contém o caractere \"日\""_qs;
    QTest::newRow("not in Windows-1252: emoji") << ansi << u"DADOS"_qs << u"PORTA"_qs << u"ok 😀"_qs
                                                << u"contém o caractere \"😀\" (U+1F600)"_qs;
    QTest::newRow("new file is Windows-1252") << QByteArray() << u"DADOS"_qs << u"PORTA"_qs << u"Ω"_qs
                                              << u"contém o caractere \"Ω\" (U+03A9)"_qs;
    QTest::newRow("equals sign in key") << ansi << u"DADOS"_qs << u"A=B"_qs << u"1"_qs
                                        << u"O nome da chave \"A=B\" da seção \"DADOS\" contém \"=\""_qs;
    // Found by fuzz_inifile: a line rewritten or added at the start of an
    // 8-bit file would begin with the UTF-16 byte-order mark.
    QTest::newRow("rewritten first line would start with FF FE")
        << QByteArray("\t\xFF\xFE=1\r\n[DADOS]\r\n") << QString() << u"\u00FF\u00FE"_qs << u"2"_qs
        << u"O nome da chave \"ÿþ\" da seção \"\" começa com \"ÿþ\", que no início do arquivo \"ConfigGeral.ini\" o faria "
           "ser lido como texto UTF-16."_qs;
    QTest::newRow("new first line would start with FF FE") << QByteArray() << QString() << u"ÿþX"_qs << u"2"_qs
                                                            << u"começa com \"ÿþ\""_qs;
    QTest::newRow("key that reads as a section") << ansi << u"DADOS"_qs << u"[X]"_qs << u"1"_qs
                                                 << u"O nome da chave \"[X]\" da seção \"DADOS\" começa com \"[\""_qs;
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
        writeBytes(file, start);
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
    QCOMPARE(readBytes(file), start);
    QCOMPARE(modified(file), before);

    ini.StageString(u"DADOS"_qs, u"SERVIDOR"_qs, u"AB01"_qs);
    QVERIFY_THROWS_EXCEPTION(VelmoError, ini.StageString(section, key, value));
    QCOMPARE(ini.ReadString(section, key, u"nada"_qs), TIniFile(file).ReadString(section, key, u"nada"_qs));
    ini.UpdateFile();
    const TIniFile reread(file);
    QCOMPARE(reread.ReadString(u"DADOS"_qs, u"SERVIDOR"_qs, QString()), u"AB01"_qs);
}

void TestIniFile::acceptedAtTheLimits_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("readBack");
    const QByteArray wide = QByteArray::fromHex("fffe5b0041005d000d000a00");
    QTest::newRow("2047 characters") << QByteArray() << QString(2047, u'x') << QString(2047, u'x');
    QTest::newRow("leading blanks are not stored")
        << QByteArray() << u"   "_qs + QString(2047, u'y') << QString(2047, u'y');
    QTest::newRow("every Windows-1252 character") << QByteArray() << u"€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ ¡ÿ\u0081"_qs
                                                  << u"€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ ¡ÿ\u0081"_qs;
    QTest::newRow("anything in UTF-16") << wide << u"Łódź Ключ 日本 😀"_qs << u"Łódź Ключ 日本 😀"_qs;
}

void TestIniFile::acceptedAtTheLimits()
{
    QFETCH(QByteArray, start);
    QFETCH(QString, value);
    QFETCH(QString, readBack);
    const QString file = path();
    if (!start.isEmpty())
        writeBytes(file, start);
    TIniFile(file).WriteString(u"A"_qs, u"K"_qs, value);
    QCOMPARE(TIniFile(file).ReadString(u"A"_qs, u"K"_qs, QString()), readBack);
    QCOMPARE(readBytes(file).startsWith("\xFF\xFE"), !start.isEmpty());
}

void TestIniFile::failedSave_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<bool>("isFolder");
    QTest::newRow("path is a folder") << u"ConfigGeral.ini"_qs << true;
    QTest::newRow("folder does not exist") << u"falta/ConfigGeral.ini"_qs << false;
}

// Tests run as root, so permission bits would not stop a write; a folder in
// the file's place and a missing folder do.
void TestIniFile::failedSave()
{
    QFETCH(QString, relativePath);
    QFETCH(bool, isFolder);
    const QString file = path(relativePath);
    if (isFolder) {
        QVERIFY(QDir().mkpath(file));
        writeBytes(file + u"/inside.txt"_qs, "keep");
    }
    const QString message = u"Unable to write to "_qs + QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());

    TIniFile ini(file);
    QCOMPARE(ini.ReadString(u"DADOS"_qs, u"PORTA"_qs, u"pad"_qs), u"pad"_qs);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (attempt == 0) {
                ini.WriteString(u"DADOS"_qs, u"PORTA"_qs, u"1433"_qs);
            } else {
                ini.StageString(u"DADOS"_qs, u"SERVIDOR"_qs, u"x"_qs);
                ini.UpdateFile();
            }
            QFAIL("the write succeeded");
        } catch (const VelmoError &e) {
            QCOMPARE(e.text(), message);
        }
    }
    QCOMPARE(QFileInfo(file).isDir(), isFolder);
    if (isFolder)
        QCOMPARE(QDir(file).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"inside.txt"_qs});
    else
        QVERIFY(!QFileInfo::exists(QFileInfo(file).absolutePath()));
}

void TestIniFile::unchangedWriteLeavesFileAlone()
{
    const QString file = path();
    const QByteArray start = "[DADOS]\r\n  PORTA = 1433  \r\nQ=\"x\"\r\n";
    writeBytes(file, start);
    setOldTimestamp(file);
    const QDateTime before = modified(file);

    TIniFile ini(file);
    ini.WriteString(u"dados"_qs, u"porta"_qs, u"1433"_qs);
    ini.StageString(u"DADOS"_qs, u"Q"_qs, u"\"x\""_qs);
    ini.UpdateFile();
    // Changed and changed back before the commit: no byte differs.
    ini.StageString(u"DADOS"_qs, u"PORTA"_qs, u"3050"_qs);
    ini.StageString(u"DADOS"_qs, u"PORTA"_qs, u"1433"_qs);
    ini.UpdateFile();
    ini.UpdateFile();
    QCOMPARE(readBytes(file), start);
    QCOMPARE(modified(file), before);

    ini.WriteString(u"DADOS"_qs, u"PORTA"_qs, u"3050"_qs);
    QCOMPARE(readBytes(file), QByteArray("[DADOS]\r\nPORTA=3050\r\nQ=\"x\"\r\n"));
    QVERIFY(modified(file) > before);

    // Reading a missing file creates nothing.
    QCOMPARE(TIniFile(path(u"Config.ini"_qs)).ReadString(u"DADOS"_qs, u"BANCO"_qs, QString()), QString());
    QVERIFY(!QFileInfo::exists(path(u"Config.ini"_qs)));
}

void TestIniFile::permissionsKept()
{
    const QString file = path();
    writeBytes(file, "[DADOS]\r\nPORTA=1433\r\n");
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                             | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(file, permissions));
    TIniFile(file).WriteString(u"DADOS"_qs, u"PORTA"_qs, u"3050"_qs);
    QCOMPARE(readBytes(file), QByteArray("[DADOS]\r\nPORTA=3050\r\n"));
    QCOMPARE(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
             permissions);
}

void TestIniFile::savesAsAnOrdinaryUser_data()
{
    QTest::addColumn<bool>("userOwnsFolder");
    QTest::addColumn<int>("fileMode"); // -1: no file
    QTest::addColumn<bool>("userOwnsFile"); // else root owns it
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("sameFile"); // written in place rather than replaced

    QTest::newRow("own folder: replaced in one step") << true << 0640 << true << true << false;
    QTest::newRow("protected folder, writable file: written in place") << false << 0640 << true << true << true;
    QTest::newRow("protected folder, writable file, other bits") << false << 0604 << true << true << true;
    QTest::newRow("protected folder, root's file writable by all") << false << 0666 << false << true << true;
    QTest::newRow("protected folder, read-only file") << false << 0440 << true << false << true;
    QTest::newRow("protected folder, no file") << false << -1 << true << false << false;
}

// The tests run as root, whom no permission stops; the save runs in a child
// process as the user "nobody".
void TestIniFile::savesAsAnOrdinaryUser()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, userOwnsFolder);
    QFETCH(int, fileMode);
    QFETCH(bool, userOwnsFile);
    QFETCH(bool, saved);
    QFETCH(bool, sameFile);
    if (::geteuid() != 0)
        QSKIP("needs root to run the save as another user");
    const QString setpriv = QStandardPaths::findExecutable(u"setpriv"_qs);
    if (setpriv.isEmpty())
        QSKIP("setpriv (util-linux) is missing");
    constexpr uid_t nobody = 65534;
    constexpr gid_t nogroup = 65534;

    // The user must be able to reach the folder, not to write in it.
    QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
    const QString folder = path(u"terminal"_qs);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    if (userOwnsFolder)
        QVERIFY(::chown(QFile::encodeName(folder).constData(), nobody, nogroup) == 0);
    const QString file = folder + u"/ConfigGeral.ini"_qs;
    const QByteArray before = "[DADOS]\r\nPORTA=1433\r\n";
    struct stat was {};
    if (fileMode >= 0) {
        writeBytes(file, before);
        if (userOwnsFile)
            QVERIFY(::chown(QFile::encodeName(file).constData(), nobody, nogroup) == 0);
        QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(fileMode)) == 0);
        QVERIFY(::stat(QFile::encodeName(file).constData(), &was) == 0);
    }

    QProcess child;
    child.start(setpriv, {u"--reuid=65534"_qs, u"--regid=65534"_qs, u"--clear-groups"_qs,
                          QStringLiteral(VELMO_INI_SAVE_CHILD), file, u"3050"_qs});
    QVERIFY(child.waitForFinished(60000));
    const QString error = QString::fromUtf8(child.readAllStandardError());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == (saved ? 0 : 1), qPrintable(error));

    if (saved) {
        QCOMPARE(readBytes(file), QByteArray("[DADOS]\r\nPORTA=3050\r\n"));
    } else {
        QCOMPARE(error, u"Unable to write to "_qs + file);
        QCOMPARE(readBytes(file), fileMode >= 0 ? before : QByteArray());
        QCOMPARE(QFileInfo::exists(file), fileMode >= 0);
    }
    if (fileMode >= 0) {
        struct stat now {};
        QVERIFY(::stat(QFile::encodeName(file).constData(), &now) == 0);
        QCOMPARE(now.st_mode & 07777, mode_t(fileMode));
        QCOMPARE(now.st_uid, userOwnsFile ? nobody : uid_t(0));
        QCOMPARE(now.st_ino == was.st_ino, sameFile);
    }
    // Nothing is left behind next to the file.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             fileMode >= 0 ? QStringList{u"ConfigGeral.ini"_qs} : QStringList());
#else
    QSKIP("runs the save as another user through setpriv");
#endif
}

// The editor saves a file with many keys in one commit; reads see staged
// values before it.
void TestIniFile::stagedWritesCommitTogether()
{
    const QString file = path();
    writeBytes(file, "[PDV]\r\nIMPMODELO=0\r\n");
    TIniFile ini(file);
    ini.StageString(u"PDV"_qs, u"IMPMODELO"_qs, u"1"_qs);
    ini.StageString(u"PDV"_qs, u"ATACADO"_qs, u"S"_qs);
    ini.StageString(u"CORES"_qs, u"TEXTO"_qs, u"$00FFFFFF"_qs);
    ini.StageString(u"cores"_qs, u"texto"_qs, u"$000000FF"_qs);
    QCOMPARE(ini.ReadString(u"PDV"_qs, u"IMPMODELO"_qs, QString()), u"1"_qs);
    QCOMPARE(ini.ReadString(u"Cores"_qs, u"Texto"_qs, QString()), u"$000000FF"_qs);
    QCOMPARE(readBytes(file), QByteArray("[PDV]\r\nIMPMODELO=0\r\n"));
    ini.UpdateFile();
    QCOMPARE(readBytes(file), QByteArray("[PDV]\r\nIMPMODELO=1\r\nATACADO=S\r\n[CORES]\r\nTEXTO=$000000FF\r\n"));
}

// A TIniFile reads the file once; a commit applies its writes to what the
// file holds at that moment, so another program's change is not undone.
void TestIniFile::changesOfOtherProgramsSurvive()
{
    const QString file = path();
    writeBytes(file, "[DADOS]\r\nPORTA=1433\r\n");
    TIniFile ini(file);
    QCOMPARE(ini.ReadString(u"DADOS"_qs, u"PORTA"_qs, QString()), u"1433"_qs);
    writeBytes(file, "; outro programa\n[DADOS]\nBANCO=velmo\nPORTA=1433\n");
    ini.WriteString(u"DADOS"_qs, u"PORTA"_qs, u"3050"_qs);
    QCOMPARE(readBytes(file), QByteArray("; outro programa\n[DADOS]\nBANCO=velmo\nPORTA=3050\n"));

    // A change that keeps the size shows in the time stamp.
    TIniFile again(file);
    QCOMPARE(again.ReadString(u"DADOS"_qs, u"BANCO"_qs, QString()), u"velmo"_qs);
    writeBytes(file, "; outro programa\n[DADOS]\nBANCO=teste\nPORTA=3050\n");
    {
        QFile touched(file);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(QDateTime::currentDateTimeUtc().addSecs(5), QFileDevice::FileModificationTime));
    }
    again.WriteString(u"DADOS"_qs, u"PORTA"_qs, u"1433"_qs);
    QCOMPARE(readBytes(file), QByteArray("; outro programa\n[DADOS]\nBANCO=teste\nPORTA=1433\n"));

    // The other program made the file Windows-1252 where it was UTF-16: the
    // staged value no longer fits and nothing is written.
    const QString wideFile = path(u"Config.ini"_qs);
    writeBytes(wideFile, QByteArray::fromHex("fffe5b0041005d000d000a00"));
    TIniFile wide(wideFile);
    wide.StageString(u"A"_qs, u"K"_qs, u"Ω"_qs);
    writeBytes(wideFile, "[A]\r\n");
    QVERIFY_THROWS_EXCEPTION(VelmoError, wide.UpdateFile());
    QCOMPARE(readBytes(wideFile), QByteArray("[A]\r\n"));
}

// Windows compares names through the Unicode upper-case mapping, one character
// at a time (Wine, which folds only ASCII, parts from it here).
void TestIniFile::nonAsciiNamesMatchWithoutCase()
{
    const QString file = path();
    writeBytes(file, QByteArray("[Ação]\r\nÉpoca=1\r\n").replace("Ação", "A\xe7\xe3o").replace("Época", "\xc9poca"));
    TIniFile ini(file);
    QCOMPARE(ini.ReadString(u"AÇÃO"_qs, u"época"_qs, QString()), u"1"_qs);
    ini.WriteString(u"AÇÃO"_qs, u"ÉPOCA"_qs, u"2"_qs);
    QCOMPARE(readBytes(file), QByteArray("[A\xe7\xe3o]\r\n\xc9poca=2\r\n"));
    // One character for one: "ß" is not "SS".
    ini.WriteString(u"Straße"_qs, u"K"_qs, u"3"_qs);
    QCOMPARE(ini.ReadString(u"STRASSE"_qs, u"K"_qs, u"nao"_qs), u"nao"_qs);
    QCOMPARE(ini.ReadString(u"STRAßE"_qs, u"k"_qs, u"nao"_qs), u"3"_qs);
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
    writeBytes(file, bytes);

    TIniFile ini(file);
    for (int round = 0; round < 2; ++round) {
        for (int i = 299; i >= 0; --i)
            QCOMPARE(ini.ReadString(u"pdv"_qs, u"k%1"_qs.arg(i), QString()), u"v%1"_qs.arg(i));
        QCOMPARE(ini.ReadString(u"PDV"_qs, u"K300"_qs, u"nada"_qs), u"nada"_qs);
    }
    for (int i = 0; i < 300; i += 3)
        ini.StageString(u"PDV"_qs, u"K%1"_qs.arg(i), u"n%1"_qs.arg(i));
    ini.StageString(u"PDV"_qs, u"NOVA"_qs, u"x"_qs);
    ini.UpdateFile();

    const TIniFile reread(file);
    for (int i = 0; i < 300; ++i)
        QCOMPARE(reread.ReadString(u"PDV"_qs, u"K%1"_qs.arg(i), QString()), (i % 3 ? u"v%1"_qs : u"n%1"_qs).arg(i));
    QCOMPARE(reread.ReadString(u"PDV"_qs, u"NOVA"_qs, QString()), u"x"_qs);
    QCOMPARE(reread.ReadString(u"OUTRA"_qs, u"K1"_qs, QString()), u"fora"_qs);
    QVERIFY(readBytes(file).contains("k294=duplicada\r\nNOVA=x\r\n[FIM]"));
}

// A child saves a large file in a loop and is killed at random moments; the
// file is then always one complete version.
void TestIniFile::survivesKillDuringSave()
{
    const QString file = path();
    writeBytes(file, largeFile(100000));
    // The two versions the child alternates between.
    TIniFile(file).WriteString(u"DADOS"_qs, u"SERVIDOR"_qs, u"A"_qs);
    const QByteArray versionA = readBytes(file);
    const QString other = path(u"other.ini"_qs);
    writeBytes(other, versionA);
    TIniFile(other).WriteString(u"DADOS"_qs, u"SERVIDOR"_qs, u"B"_qs);
    const QByteArray versionB = readBytes(other);
    QVERIFY(versionA != versionB);

    // VELMO_TEST_SEED replays a run; the seed is printed either way.
    bool seedGiven = false;
    const quint32 seed = qEnvironmentVariable("VELMO_TEST_SEED").toUInt(&seedGiven);
    const quint32 usedSeed = seedGiven ? seed : QRandomGenerator::global()->generate();
    qInfo("random seed %u (set VELMO_TEST_SEED=%u to replay)", usedSeed, usedSeed);
    QRandomGenerator random(usedSeed);
    for (int run = 0; run < 20; ++run) {
        QProcess child;
        child.start(QStringLiteral(VELMO_INI_CRASH_CHILD), {file});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        // Wait for a first save to finish, then kill somewhere in the next ones.
        while (!child.canReadLine())
            QVERIFY2(child.waitForReadyRead(10000), "the child did not save");
        QThread::usleep(random.bounded(100000));
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QByteArray now = readBytes(file);
        QVERIFY2(now == versionA || now == versionB,
                 qPrintable(u"run %1: %2 bytes, neither version"_qs.arg(run).arg(now.size())));
    }
}

QTEST_APPLESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
