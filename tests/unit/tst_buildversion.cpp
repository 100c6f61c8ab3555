// The version and commit a build carries: velmo-config --version prints
// them, they follow the project's version and the checkout's commit, and a
// source archive without .git takes the commit from cmake/source-commit.txt.
#include "BuildVersion.h"
#include "VelmoConfig.h"

#include "TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Root of the source tree, fixed at build time; the git checks run in it, and the archive test
// takes the header template and the CMake script from it.
const QString SourceDir = QStringLiteral(VELMO_SOURCE_DIR);

// Runs a program on the build machine; its standard output, or nothing
// when it could not run or failed.
std::optional<QString> output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits up to 60 seconds. A program that cannot start, times out, crashes or exits with a
    // nonzero code all give nullopt, so callers cannot tell these apart; only standard output is
    // read.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestBuildVersion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void versionOption_data();
    void versionOption();
    void projectVersion();
    void commitOfTheCheckout();
    void commitOfASourceArchive_data();
    void commitOfASourceArchive();
};

// Each row puts --version at a different place among the arguments, and every row expects the same
// version line.
void TestBuildVersion::versionOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("alone") << QStringList{ u"--version"_s };
    QTest::newRow("before a command, no password") << QStringList{ u"--version"_s, u"mostrar"_s };
    QTest::newRow("after a command") << QStringList{ u"definir"_s, u"--version"_s, u"banco_nome=X"_s };
}

void TestBuildVersion::versionOption()
{
    QFETCH(QStringList, arguments);
    VelmoConfig::Context context;
    context.arguments = arguments;
    // The folder does not exist, yet each row still expects exit code Ok, the version line and an
    // empty stderr.
    context.ownFolder = u"/nonexistent"_s;
    const VelmoConfig::Result result = VelmoConfig::run(context);
    QCOMPARE(result.exitCode, int(VelmoConfig::Ok));
    QCOMPARE(QString::fromUtf8(result.out), u"velmo-config %1\n"_s.arg(QStringView(BuildVersion::Text)));
    QCOMPARE(result.err, QByteArray());
}

void TestBuildVersion::projectVersion()
{
    QCOMPARE(QString::fromUtf16(BuildVersion::Version), QStringLiteral(VELMO_PROJECT_VERSION));
    const QString text = QString::fromUtf16(BuildVersion::Text);
    QVERIFY2(text.startsWith(QStringLiteral(VELMO_PROJECT_VERSION " (commit ")), qPrintable(text));
    // Commit is either the first 12 lowercase hex digits of a commit or the word desconhecido,
    // never a full 40-digit hash.
    QVERIFY2(QRegularExpression(u"^([0-9a-f]{12}|desconhecido)$"_s)
                 .match(QString::fromUtf16(BuildVersion::Commit))
                 .hasMatch(),
        qPrintable(QString::fromUtf16(BuildVersion::Commit)));
}

void TestBuildVersion::commitOfTheCheckout()
{
#ifdef Q_OS_WIN
    QSKIP("git runs on the build machine");
#endif
    if (!QFileInfo::exists(SourceDir + u"/.git"_s))
        QSKIP("not built from a git checkout");
    // value_or turns a git that cannot run into an empty text, so the test is skipped rather than
    // failed.
    const QString head
        = output(u"git"_s, { u"-C"_s, SourceDir, u"rev-parse"_s, u"HEAD"_s }).value_or(QString()).trimmed();
    if (head.isEmpty())
        QSKIP("git cannot read the checkout");
    // A build takes the commit the checkout is at when it builds.
    QCOMPARE(QString::fromUtf16(BuildVersion::Commit), head.left(12));
    // --no-optional-locks keeps status from taking the repository's lock while a build may be
    // using it. --untracked-files=no means that only changes to tracked files count: any output
    // must go with a Text ending in ", modificado)".
    const std::optional<QString> changes = output(u"git"_s,
        { u"-C"_s, SourceDir, u"--no-optional-locks"_s, u"status"_s, u"--porcelain"_s, u"--untracked-files=no"_s });
    QVERIFY(changes);
    QCOMPARE(QString::fromUtf16(BuildVersion::Text).endsWith(u", modificado)"_s), !changes->isEmpty());
}

void TestBuildVersion::commitOfASourceArchive_data()
{
    QTest::addColumn<QByteArray>("stamp"); // cmake/source-commit.txt; null: no such file
    QTest::addColumn<QString>("expected");
    // The stamp holds a full hash and a time; only its first 12 digits reach the header, so
    // 0123456789abcdef… becomes commit 0123456789ab.
    QTest::newRow("filled in by git archive") << QByteArray("0123456789abcdef0123456789abcdef01234567 1797167401\n")
                                              << u"#define VELMO_VERSION_TEXT \"9.8.7 (commit 0123456789ab)\""_s;
    // An unexpanded $Format placeholder is treated like a missing file and gives desconhecido.
    QTest::newRow("not filled in: a copy of a checkout")
        << QByteArray("$Format:%H %ct$\n") << u"#define VELMO_VERSION_TEXT \"9.8.7 (commit desconhecido)\""_s;
    QTest::newRow("no file") << QByteArray() << u"#define VELMO_VERSION_TEXT \"9.8.7 (commit desconhecido)\""_s;
}

void TestBuildVersion::commitOfASourceArchive()
{
#ifdef Q_OS_WIN
    QSKIP("CMake runs on the build machine");
#endif
    QFETCH(QByteArray, stamp);
    QFETCH(QString, expected);
    // A tree without .git, as the release's fonte/ unpacks.
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    QVERIFY(QDir(tree.path()).mkpath(u"cmake"_s));
    if (!stamp.isNull())
        QVERIFY(writeFile(tree.filePath(u"cmake/source-commit.txt"_s), stamp));
    const QString header = tree.filePath(u"BuildVersion.h"_s);
    // Runs the script in CMake's script mode, with all of its inputs passed as -D values; the
    // version 9.8.7 must appear as the numbers 9, 8, 7, 0 in the header.
    const bool ran = output(QStringLiteral(VELMO_CMAKE_COMMAND),
        { u"-DSOURCE_DIR="_s + tree.path(), u"-DVERSION=9.8.7"_s,
            u"-DTEMPLATE="_s + SourceDir + u"/core/BuildVersion.h.in"_s, u"-DOUTPUT="_s + header, u"-P"_s,
            SourceDir + u"/cmake/BuildVersion.cmake"_s })
                         .has_value();
    QVERIFY2(ran, "cmake -P BuildVersion.cmake failed");
    const QString text = QString::fromUtf8(readFile(header));
    QVERIFY2(text.contains(expected), qPrintable(text));
    QVERIFY2(text.contains(u"#define VELMO_VERSION_NUMBERS 9, 8, 7, 0"_s), qPrintable(text));
}

// No QApplication is made: these tests need no event loop and no windows.
QTEST_APPLESS_MAIN(TestBuildVersion)
#include "tst_buildversion.moc"
