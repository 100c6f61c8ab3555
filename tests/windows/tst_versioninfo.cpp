// Both programs' version resources as Windows reads them (Explorer's
// Properties > Details): GetFileVersionInfoW on the built files, compared
// with the project's version and the build's commit; and velmo-config
// --version, started as a program, says the same.

#include "BuildVersion.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTest>

#include <optional>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace {

// The parts of a version resource that the test compares, as readVersion fills them; each number
// list holds four parts, major first.
struct VersionResource
{
    QList<int> numbers; // FILEVERSION
    QList<int> productNumbers; // PRODUCTVERSION
    QHash<QString, QString> strings; // StringFileInfo of the first translation
    QString translation; // e.g. "041604b0"
};

// Turns a path given as a UTF-8 C string into one with the platform's separators, the form the
// version functions and QProcess are given.
QString native(const char *path)
{
    return QDir::toNativeSeparators(QString::fromUtf8(path));
}

// Reads the resource in the order the version API needs: the size, then the block, then queries
// into that block. A missing or malformed fixed part or translation gives nullopt; a missing
// string is only left out of the hash.
std::optional<VersionResource> readVersion(const QString &file)
{
    const auto *name = reinterpret_cast<const wchar_t *>(file.utf16());
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(name, &ignored);
    if (size == 0)
        return std::nullopt;
    // VerQueryValueW returns pointers into this block, so the block must outlive every use of
    // value below.
    QByteArray block(int(size), '\0');
    if (!GetFileVersionInfoW(name, 0, size, block.data()))
        return std::nullopt;

    VersionResource version;
    void *value = nullptr;
    UINT length = 0;
    // The root query gives the fixed binary part, which is refused when it is shorter than the
    // structure or lacks its signature.
    if (!VerQueryValueW(block.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    const auto *fixed = static_cast<const VS_FIXEDFILEINFO *>(value);
    if (fixed->dwSignature != VS_FFI_SIGNATURE)
        return std::nullopt;
    version.numbers = { HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
        LOWORD(fixed->dwFileVersionLS) };
    version.productNumbers = { HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
        HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS) };

    // Only the first language and code-page pair is used; it is two WORDs, hence at least 4 bytes.
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length) || length < 4)
        return std::nullopt;
    const auto *pair = static_cast<const WORD *>(value);
    // Gives eight lower-case hex digits, language first, the form StringFileInfo block names take:
    // 0x0416 and 0x04b0 make "041604b0".
    version.translation = u"%1%2"_s.arg(pair[0], 4, 16, QLatin1Char('0')).arg(pair[1], 4, 16, QLatin1Char('0'));
    for (const QString &key : { u"CompanyName"_s, u"FileDescription"_s, u"FileVersion"_s, u"InternalName"_s,
             u"LegalCopyright"_s, u"OriginalFilename"_s, u"ProductName"_s, u"ProductVersion"_s }) {
        const QString query = u"\\StringFileInfo\\%1\\%2"_s.arg(version.translation, key);
        // An empty or absent string is not inserted, so value() gives an empty QString and the
        // comparisons below fail on it.
        if (VerQueryValueW(block.data(), reinterpret_cast<const wchar_t *>(query.utf16()), &value, &length)
            && length > 0)
            version.strings.insert(key, QString::fromWCharArray(static_cast<const wchar_t *>(value)));
    }
    return version;
}

} // namespace

class TestVersionInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resource_data();
    void resource();
    void versionOption();
};

void TestVersionInfo::resource_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("description");
    QTest::newRow("VelmoConfigurador.exe") << native(VELMO_EDITOR_EXE) << u"Configurador do Sistema Velmo"_s;
    QTest::newRow("velmo-config.exe") << native(VELMO_CONFIG_EXE) << u"velmo-config: configuração do PDV sem janela"_s;
}

void TestVersionInfo::resource()
{
    QFETCH(QString, program);
    QFETCH(QString, description);
    const std::optional<VersionResource> version = readVersion(program);
    QVERIFY2(version, qPrintable(u"no version resource in "_s + program));

    QList<int> projectNumbers;
    for (const QString &part : QStringLiteral(VELMO_PROJECT_VERSION).split(u'.'))
        projectNumbers << part.toInt();
    // Pads the project version to the four fixed parts, so "1.2" compares as {1, 2, 0, 0}.
    while (projectNumbers.size() < 4)
        projectNumbers << 0;
    QCOMPARE(version->numbers, projectNumbers);
    QCOMPARE(version->productNumbers, projectNumbers);
    QCOMPARE(version->translation, u"041604b0"_s); // Portuguese (Brazil), Unicode

    const QString fileName = QFileInfo(QDir::fromNativeSeparators(program)).fileName();
    // The FileVersion string must be the project version as written, without the padding.
    QCOMPARE(version->strings.value(u"FileVersion"_s), QStringLiteral(VELMO_PROJECT_VERSION));
    const QString productVersion = version->strings.value(u"ProductVersion"_s);
    QCOMPARE(productVersion, QString::fromUtf16(BuildVersion::Text));
    QVERIFY2(productVersion.startsWith(u"%1 (commit %2"_s.arg(
                 QStringLiteral(VELMO_PROJECT_VERSION), QString::fromUtf16(BuildVersion::Commit))),
        qPrintable(productVersion));
    QCOMPARE(version->strings.value(u"OriginalFilename"_s), fileName);
    // chopped(4) drops ".exe", so "velmo-config.exe" expects "velmo-config".
    QCOMPARE(version->strings.value(u"InternalName"_s), fileName.chopped(4));
    QCOMPARE(version->strings.value(u"FileDescription"_s), description);
    QCOMPARE(version->strings.value(u"ProductName"_s), u"Velmo Configurador"_s);
    QCOMPARE(version->strings.value(u"CompanyName"_s), u"Velmo"_s);
    QVERIFY2(version->strings.value(u"LegalCopyright"_s).startsWith(u"© "_s),
        qPrintable(version->strings.value(u"LegalCopyright"_s)));
}

void TestVersionInfo::versionOption()
{
    QProcess process;
    process.start(native(VELMO_CONFIG_EXE), { u"--version"_s });
    // Waits up to two minutes; on failure the message says why the process did not start or
    // finish.
    QVERIFY2(process.waitForFinished(120000), qPrintable(process.errorString()));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
        u"velmo-config "_s + QString::fromUtf16(BuildVersion::Text));
}

QTEST_APPLESS_MAIN(TestVersionInfo)
#include "tst_versioninfo.moc"
