// The terminal's view of the editor's files: in one process, the editor's
// INI engine and the platform's own private-profile functions, which the
// sales terminal reads and writes these files with, take turns over the
// golden scripts. Each read must give what the golden results say.

#include "IniFile.h"
#include "IniGoldens.h"
#include "VelmoError.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace {

const QString GoldenDir = QStringLiteral(VELMO_TEST_DATA_DIR "/ini_goldens");
constexpr DWORD ReadBuffer = 2048; // the buffer of the terminal's INI class

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

QString platformRead(const QString &file, const Command &c)
{
    wchar_t buffer[ReadBuffer];
    const DWORD length = GetPrivateProfileStringW(
        wide(c.section), wide(c.key), wide(c.value), buffer, ReadBuffer, wide(QDir::toNativeSeparators(file)));
    return QString::fromWCharArray(buffer, int(length));
}

bool platformWrite(const QString &file, const Command &c)
{
    return WritePrivateProfileStringW(
        wide(c.section), wide(c.key), wide(c.value), wide(QDir::toNativeSeparators(file)));
}

bool underWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

struct Golden
{
    QList<Command> script;
    QList<QStringList> results;
};

// Copies the case's starting file (if any) to `file` and reads its script and
// the results the platform gave.
std::optional<Golden> loadCase(const QString &folder, const QString &file)
{
    const QDir dir(folder);
    if (dir.exists(u"start.ini"_s) && !QFile::copy(dir.filePath(u"start.ini"_s), file))
        return std::nullopt;
    Golden golden{ readScript(dir.filePath(u"script.txt"_s)), readTable(dir.filePath(u"results.txt"_s)) };
    // Where Windows reads differently from Wine (folding of non-ASCII names).
    if (!underWine() && dir.exists(u"windows.txt"_s)) {
        for (const QStringList &row : readTable(dir.filePath(u"windows.txt"_s)))
            golden.results[row[0].toInt()] = { u"R"_s, QString::number(row[1].size()), row[1] };
    }
    return golden;
}

QString where(qsizetype i, const Command &c)
{
    return u"call %1: %2 [%3] %4"_s.arg(QString::number(i), c.kind, c.section, c.key);
}

} // namespace

class TestTerminalView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void editorWritesTerminalReads_data() { goldens(); }
    void editorWritesTerminalReads();
    void terminalWritesEditorReads_data() { goldens(); }
    void terminalWritesEditorReads();
    void terminalWritesBetweenEditorCommits_data();
    void terminalWritesBetweenEditorCommits();

private:
    void goldens();
    std::optional<QTemporaryDir> m_dir;
};

void TestTerminalView::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

void TestTerminalView::goldens()
{
    QTest::addColumn<QString>("folder");
    const QStringList cases = QDir(GoldenDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QVERIFY2(!cases.isEmpty(), qPrintable(GoldenDir));
    for (const QString &name : cases)
        QTest::newRow(qPrintable(name)) << QDir(GoldenDir).filePath(name);
}

// What the editor writes, the terminal reads as the platform would have
// written it.
void TestTerminalView::editorWritesTerminalReads()
{
    QFETCH(QString, folder);
    if (underWine() && QDir(folder).exists(u"windows.txt"_s))
        QSKIP("Wine matches non-ASCII names unlike Windows, which the editor follows");
    const QString file = m_dir->filePath(u"Config.ini"_s);
    const auto golden = loadCase(folder, file);
    QVERIFY(golden);
    TIniFile ini(file);
    for (qsizetype i = 0; i < golden->script.size(); ++i) {
        const Command &c = golden->script[i];
        if (c.kind == u"W") {
            try {
                ini.WriteString(c.section, c.key, c.value);
            } catch (const VelmoError &e) {
                QFAIL(qPrintable(where(i, c) + u": "_s + e.text()));
            }
            continue;
        }
        const QString read = platformRead(file, c);
        QVERIFY2(read == golden->results[i].value(2),
            qPrintable(where(i, c) + u": the terminal read \""_s + read + u"\", expected \""_s
                + golden->results[i].value(2) + u'"'));
    }
}

// What the terminal writes, the editor reads (each read from a fresh
// TIniFile, as the editor reads a file once per load).
void TestTerminalView::terminalWritesEditorReads()
{
    QFETCH(QString, folder);
    if (underWine() && QDir(folder).exists(u"windows.txt"_s))
        QSKIP("Wine matches non-ASCII names unlike Windows, which the editor follows");
    const QString file = m_dir->filePath(u"Config.ini"_s);
    const auto golden = loadCase(folder, file);
    QVERIFY(golden);
    for (qsizetype i = 0; i < golden->script.size(); ++i) {
        const Command &c = golden->script[i];
        if (c.kind == u"W") {
            QVERIFY2(platformWrite(file, c), qPrintable(where(i, c)));
            continue;
        }
        const QString read = TIniFile(file).ReadString(c.section, c.key, c.value);
        QVERIFY2(read == golden->results[i].value(2),
            qPrintable(where(i, c) + u": the editor read \""_s + read + u"\", expected \""_s
                + golden->results[i].value(2) + u'"'));
    }
}

void TestTerminalView::terminalWritesBetweenEditorCommits_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("terminalValue");
    QTest::newRow("same size, at once") << u"1"_s << u"2"_s;
    QTest::newRow("other size") << u"1"_s << u"2000"_s;
    QTest::newRow("key removed") << u"1"_s << QString();
}

// The editor has read the file when the terminal changes it; the editor's
// next commit must see the change from the file's identity, size and
// last-write time, however fast it came, and keep it.
void TestTerminalView::terminalWritesBetweenEditorCommits()
{
    QFETCH(QString, start);
    QFETCH(QString, terminalValue);
    const QString file = m_dir->filePath(u"ConfigGeral.ini"_s);
    const std::wstring native = QDir::toNativeSeparators(file).toStdWString();
    QVERIFY(WritePrivateProfileStringW(L"PDV", L"IMPPORTA", wide(start), native.c_str()));
    TIniFile ini(file);
    QCOMPARE(ini.ReadString(u"PDV"_s, u"IMPPORTA"_s, QString()), start);
    QVERIFY(WritePrivateProfileStringW(
        L"PDV", L"IMPPORTA", terminalValue.isNull() ? nullptr : wide(terminalValue), native.c_str()));
    ini.WriteString(u"PDV"_s, u"IMPMARGEM"_s, u"0,6"_s);
    QCOMPARE(platformRead(file, { u"R"_s, u"PDV"_s, u"IMPPORTA"_s, u"<ausente>"_s }),
        terminalValue.isNull() ? u"<ausente>"_s : terminalValue);
    QCOMPARE(platformRead(file, { u"R"_s, u"PDV"_s, u"IMPMARGEM"_s, QString() }), u"0,6"_s);
}

QTEST_GUILESS_MAIN(TestTerminalView)
#include "tst_terminalview.moc"
