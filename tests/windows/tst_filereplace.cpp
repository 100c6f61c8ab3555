// The save on a Windows terminal, where other programs hold files open,
// files carry attributes and access lists, and folders have accents or lie
// on a network share.

#include "DailyPassword.h"
#include "FileWriteError.h"
#include "IniFile.h"
#include "TestFiles.h"
#include "VelmoError.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <aclapi.h>
#include <windows.h>

using namespace Qt::StringLiterals;

namespace {

const wchar_t *wide(const QString &text)
{
    // QString stores UTF-16 and wchar_t is 16 bits on Windows, so the characters pass unchanged;
    // the pointer lives only as long as text, which for a temporary such as native(path) is to the
    // end of the calling expression.
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

DWORD attributesOf(const QString &path)
{
    // On failure this gives INVALID_FILE_ATTRIBUTES, a value with every bit set.
    return GetFileAttributesW(wide(native(path)));
}

bool underWine()
{
    // ntdll.dll is loaded in every Windows process, and the wine_get_version export is present
    // only under Wine.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Every entry of a folder, hidden ones included: what a save leaves behind.
QString entries(const QString &folder)
{
    // Sorted by name so the string is stable, e.g. "Config.ini, ConfigGeral.ini".
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)
        .join(u", ");
}

QString inUseText(const QString &file)
{
    // The message the save is expected to give for a file held by another program, naming the file
    // by its absolute native path.
    return u"Unable to write to "_s + native(QFileInfo(file).absoluteFilePath()) + u": "_s
        + FileWriteError::explanation(FileWriteError::Cause::InUse);
}

// Another program holding a file open for the given time (file_holder.exe);
// it lets go at the latest when the test is done with it.
class Holder
{
public:
    Holder(const QString &file, int milliseconds)
    {
        // The program path comes from a build-time macro; the hold time is passed as decimal
        // milliseconds.
        m_process.start(QStringLiteral(VELMO_FILE_HOLDER), { native(file), QString::number(milliseconds) });
    }
    ~Holder()
    {
        // Waiting after the kill means the holder's handle is gone before the next test's folder
        // is created and this one is removed.
        m_process.kill();
        m_process.waitForFinished(30000);
    }
    Holder(const Holder &) = delete;
    Holder &operator=(const Holder &) = delete;

    // Waits until the file is open.
    bool held()
    {
        // Data can arrive without a whole line, so the loop waits, up to 60 s each time, until a
        // line is complete.
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(60000))
                return false;
        }
        // A holder that cannot open the file writes only to standard error, which this QProcess
        // keeps apart, so held() returns false instead of reading its message.
        return m_process.readLine().trimmed() == "held";
    }
    bool holding() const { return m_process.state() == QProcess::Running; }
    // Waits until it has let go of its own accord.
    bool released()
    {
        // A normal exit with code 0 means the holder closed the file and printed "released" of its
        // own accord rather than being killed.
        return m_process.waitForFinished(60000) && m_process.exitStatus() == QProcess::NormalExit
            && m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
};

struct Run
{
    // -1 stays when the program timed out or crashed, since that path returns a default Run.
    int exitCode = -1;
    QString output; // standard output and error
};

// velmo-config.exe with the day's password, on the files of `folder`.
Run velmoConfig(const QString &folder, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"VELMO_SENHA_DO_DIA"_s, DailyPassword::of(QDate::currentDate()));
    process.setProcessEnvironment(environment);
    // Merging the channels puts error messages into output as well.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(VELMO_CONFIG_EXE), QStringList{ u"--pasta"_s, native(folder) } + arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return { process.exitCode(), QString::fromUtf8(process.readAll()) };
}

// A well-known group that no file in a test folder names by itself.
struct GuestsSid
{
    GuestsSid()
    {
        // The size is in and out: the buffer's capacity on the way in, the SID's length on the way
        // out.
        DWORD size = sizeof bytes;
        // When this fails, valid stays false and bytes holds no SID.
        valid = CreateWellKnownSid(WinBuiltinGuestsSid, nullptr, bytes, &size);
    }
    PSID get() { return bytes; }
    BYTE bytes[SECURITY_MAX_SID_SIZE];
    bool valid = false;
};

// Whether the file's access list holds an entry of its own (not inherited
// from the folder) that lets `sid` read it.
bool grantsOwnReadTo(const QString &file, PSID sid)
{
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(wide(native(file)), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
            nullptr, &descriptor)
        != ERROR_SUCCESS)
        return false;
    bool found = false;
    // A null access list has no entries, so the loop stops at once; it also stops at the first
    // match.
    for (DWORD i = 0; dacl && i < dacl->AceCount && !found; ++i) {
        void *entry = nullptr;
        if (!GetAce(dacl, i, &entry))
            break;
        const auto *ace = static_cast<const ACCESS_ALLOWED_ACE *>(entry);
        // Every entry starts with the same header, so the type is read first, and && keeps Mask
        // and the SID from being read for other types; inherited entries come from the folder and
        // do not count.
        found = ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && !(ace->Header.AceFlags & INHERITED_ACE)
            && (ace->Mask & FILE_READ_DATA) && EqualSid(const_cast<DWORD *>(&ace->SidStart), sid);
    }
    LocalFree(descriptor);
    return found;
}

bool grantOwnRead(const QString &file, PSID sid)
{
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(wide(native(file)), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
            nullptr, &descriptor)
        != ERROR_SUCCESS)
        return false;
    EXPLICIT_ACCESSW access{};
    access.grfAccessPermissions = GENERIC_READ;
    access.grfAccessMode = GRANT_ACCESS;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    access.Trustee.ptstrName = static_cast<LPWSTR>(sid);
    PACL changed = nullptr;
    // SetEntriesInAclW builds a new list, changed, from the current one plus the grant; the file's
    // list is set only if that succeeded.
    const bool done = SetEntriesInAclW(1, &access, dacl, &changed) == ERROR_SUCCESS
        && SetNamedSecurityInfoW(const_cast<wchar_t *>(wide(native(file))), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
               nullptr, nullptr, changed, nullptr)
            == ERROR_SUCCESS;
    // Both buffers are freed whatever the outcome.
    LocalFree(changed);
    LocalFree(descriptor);
    return done;
}

// Saves the printer port through the INI engine: how the content reached the
// disk, or the error's text.
QString save(const QString &file, const QString &port)
{
    try {
        TIniFile ini(file);
        // The value is only staged; UpdateFile below writes it and reports how.
        ini.StageString(u"PDV"_s, u"IMPPORTA"_s, port);
        switch (ini.UpdateFile()) {
        case TIniFile::Written::Replaced:
            return u"replaced"_s;
        case TIniFile::Written::InPlace:
            return u"written in place"_s;
        case TIniFile::Written::Nothing:
            return u"nothing written"_s;
        }
    } catch (const VelmoError &error) {
        // The error's full text is returned so a test can compare it with the expected message.
        return error.text();
    }
    // Reached only if UpdateFile returns a value outside the three named cases.
    return {};
}

const QByteArray Before = "[PDV]\r\nIMPPORTA=COM1\r\n";
// The two contents differ only in the port, so save(file, "COM2") on Before should give After byte
// for byte, CRLF line endings included.
const QByteArray After = "[PDV]\r\nIMPPORTA=COM2\r\n";

} // namespace

class TestFileReplace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void heldBrieflyIsSaved();
    void heldLongIsRefused();
    void heldLongThroughVelmoConfig_data();
    void heldLongThroughVelmoConfig();
    void readOnlyAttributeIsRefused();
    void attributesKept_data();
    void attributesKept();
    void accessListKept();
    void foldersLikeAnyOther_data();
    void foldersLikeAnyOther();

private:
    QString path(const QString &name = u"ConfigGeral.ini"_s) const { return m_dir->filePath(name); }

    // Kept in an optional so init can give each test a fresh folder; emplace destroys the previous
    // QTemporaryDir, deleting its files.
    std::optional<QTemporaryDir> m_dir;
};

void TestFileReplace::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

void TestFileReplace::heldBrieflyIsSaved()
{
    const QString file = path();
    QVERIFY(writeFile(file, Before));
    // The hold lasts 500 ms; the test expects the save to succeed by replacement although the file
    // is held when it begins.
    Holder holder(file, 500);
    QVERIFY(holder.held());
    // held() and holding() together show the file was still held when the save started.
    if (!holder.holding())
        QSKIP("the machine was too busy: the file was let go before the save began");

    QCOMPARE(save(file, u"COM2"_s), u"replaced"_s);

    QVERIFY(holder.released());
    QCOMPARE(readFile(file), After);
    // A single entry means no temporary or backup file was left behind.
    QCOMPARE(entries(m_dir->path()), u"ConfigGeral.ini"_s);
}

void TestFileReplace::heldLongIsRefused()
{
    const QString file = path();
    QVERIFY(writeFile(file, Before));
    // A 120 s hold outlasts the save, which must give up with the in-use message and change
    // nothing.
    Holder holder(file, 120000);
    QVERIFY(holder.held());

    QCOMPARE(save(file, u"COM2"_s), inUseText(file));
    // The holder still running shows the refusal came while the file really was held.
    QVERIFY2(holder.holding(), "the file was let go during the save");
    QCOMPARE(readFile(file), Before);
    QCOMPARE(entries(m_dir->path()), u"ConfigGeral.ini"_s);
}

void TestFileReplace::heldLongThroughVelmoConfig_data()
{
    QTest::addColumn<QString>("heldFile");
    QTest::newRow("the first file held: nothing written") << u"ConfigGeral.ini"_s;
    QTest::newRow("the second file held: the first one written") << u"Config.ini"_s;
}

// Both files of the pair through the program a fleet runs: the file that was
// written is named in the result, the one that was not is untouched, and no
// temporary file stays behind.
void TestFileReplace::heldLongThroughVelmoConfig()
{
    QFETCH(QString, heldFile);
    const QString folder = m_dir->path();
    QCOMPARE(velmoConfig(folder, { u"definir"_s, u"impressora_porta=COM1"_s, u"banco_nome=velmo"_s }).exitCode, 2);
    const QByteArray geral = readFile(path(u"ConfigGeral.ini"_s));
    const QByteArray config = readFile(path(u"Config.ini"_s));
    // Both files exist with content, so the later comparisons with geral and config mean
    // something.
    QVERIFY(!geral.isEmpty() && !config.isEmpty());

    Holder holder(path(heldFile), 120000);
    QVERIFY(holder.held());
    const Run run = velmoConfig(folder, { u"definir"_s, u"impressora_porta=COM2"_s, u"banco_nome=teste"_s });
    QVERIFY2(holder.holding(), "the file was let go during the save");

    QVERIFY2(run.exitCode == 4, qPrintable(run.output));
    QVERIFY2(run.output.contains(native(path(heldFile))), qPrintable(run.output));
    QVERIFY2(run.output.contains(u"em uso por outro programa"_s), qPrintable(run.output));
    // Config.ini is unchanged in both rows: in one it is held, in the other the run stops before
    // it.
    QCOMPARE(readFile(path(u"Config.ini"_s)), config);
    if (heldFile == u"Config.ini"_s) {
        // With only Config.ini held, ConfigGeral.ini already carries the new port, and the output
        // names it.
        QVERIFY(readFile(path(u"ConfigGeral.ini"_s)).contains("\r\nIMPPORTA=COM2\r\n"));
        QVERIFY2(run.output.contains(u"ConfigGeral.ini"_s), qPrintable(run.output));
    } else {
        QCOMPARE(readFile(path(u"ConfigGeral.ini"_s)), geral);
    }
    QCOMPARE(entries(folder), u"Config.ini, ConfigGeral.ini"_s);
}

void TestFileReplace::readOnlyAttributeIsRefused()
{
    const QString file = path();
    QVERIFY(writeFile(file, Before));
    // Archive is kept beside read-only so the refusal can only come from the read-only attribute.
    QVERIFY(SetFileAttributesW(wide(native(file)), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));

    QCOMPARE(save(file, u"COM2"_s),
        u"Unable to write to "_s + native(file) + u": "_s
            + FileWriteError::explanation(FileWriteError::Cause::ReadOnlyAttribute));
    QCOMPARE(readFile(file), Before);
    QVERIFY(attributesOf(file) & FILE_ATTRIBUTE_READONLY);
    QCOMPARE(entries(m_dir->path()), u"ConfigGeral.ini"_s);
    // Read-only is cleared so the folder can be deleted when it is replaced.
    QVERIFY(SetFileAttributesW(wide(native(file)), FILE_ATTRIBUTE_NORMAL));
}

void TestFileReplace::attributesKept_data()
{
    QTest::addColumn<quint32>("before");
    QTest::addColumn<quint32>("after");
    constexpr quint32 hidden = FILE_ATTRIBUTE_HIDDEN;
    constexpr quint32 system = FILE_ATTRIBUTE_SYSTEM;
    constexpr quint32 archive = FILE_ATTRIBUTE_ARCHIVE;
    QTest::newRow("hidden and archive") << (hidden | archive) << (hidden | archive);
    QTest::newRow("hidden, system and archive") << (hidden | system | archive) << (hidden | system | archive);
    // A new content is for the next backup to take.
    QTest::newRow("hidden, backed up") << hidden << (hidden | archive);
}

void TestFileReplace::attributesKept()
{
    QFETCH(quint32, before);
    QFETCH(quint32, after);
    // Only these four attributes are compared; any other bit the system sets is masked away.
    constexpr DWORD shown
        = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY;
    const QString file = path();
    QVERIFY(writeFile(file, Before));
    QVERIFY(SetFileAttributesW(wide(native(file)), before));
    if ((attributesOf(file) & shown) != before && underWine())
        QSKIP("Wine shows every file with the archive attribute");
    QCOMPARE(attributesOf(file) & shown, DWORD(before));

    QCOMPARE(save(file, u"COM2"_s), u"replaced"_s);

    QCOMPARE(readFile(file), After);
    QCOMPARE(attributesOf(file) & shown, DWORD(after));
    QCOMPARE(entries(m_dir->path()), u"ConfigGeral.ini"_s);
    // Hidden and system are cleared so the folder can be deleted when it is replaced.
    QVERIFY(SetFileAttributesW(wide(native(file)), FILE_ATTRIBUTE_NORMAL));
}

// An entry that an administrator gave the file itself survives the save.
void TestFileReplace::accessListKept()
{
    const QString file = path();
    QVERIFY(writeFile(file, Before));
    GuestsSid guests;
    QVERIFY(guests.valid);
    // Gives the file an entry of its own that lets Guests read it, so its survival can be checked
    // after the save.
    QVERIFY(grantOwnRead(file, guests.get()));
    if (!grantsOwnReadTo(file, guests.get()) && underWine())
        QSKIP("Wine keeps no access list of a file's own: it shows one made from the Unix permission bits");
    QVERIFY(grantsOwnReadTo(file, guests.get()));

    QCOMPARE(save(file, u"COM2"_s), u"replaced"_s);

    QCOMPARE(readFile(file), After);
    QVERIFY(grantsOwnReadTo(file, guests.get()));
}

void TestFileReplace::foldersLikeAnyOther_data()
{
    QTest::addColumn<bool>("share");
    QTest::newRow("spaces and accents") << false;
    QTest::newRow("network share") << true;
}

// Paths with spaces and accents (C:\Usuários\João da Silva\PDV) and on a
// network share (\\servidor\pdv\...): created, replaced while held briefly.
void TestFileReplace::foldersLikeAnyOther()
{
    QFETCH(bool, share);
    const QString tail = u"Usuários/João da Silva/PDV"_s;
    QString folder = m_dir->filePath(tail);
    std::optional<QTemporaryDir> shareRoot;
    if (share) {
        // Wine serves \\server\share from the prefix's dosdevices/unc/server/share.
        const QString prefix = qEnvironmentVariable("WINEPREFIX");
        if (!underWine() || prefix.isEmpty())
            QSKIP("needs a network share: under Wine the test makes one");
        // Z: is where Wine maps the Unix root, so this path reaches the prefix's folder from
        // Windows.
        const QString unc = u"Z:"_s + prefix + u"/dosdevices/unc/velmo-servidor/pdv"_s;
        QVERIFY(QDir().mkpath(unc));
        // A unique folder under the share, removed with shareRoot at the end of the test.
        shareRoot.emplace(unc + u"/teste-XXXXXX"_s);
        QVERIFY(shareRoot->isValid());
        // The same folder, now addressed through its UNC path.
        folder = u"//velmo-servidor/pdv/"_s + QFileInfo(shareRoot->path()).fileName() + u'/' + tail;
    }
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + u"/ConfigGeral.ini"_s;

    // The file does not exist yet; the test expects it to be created and its content to equal
    // Before byte for byte.
    QCOMPARE(save(file, u"COM1"_s), u"replaced"_s);
    QCOMPARE(readFile(file), Before);
    {
        // The scope ends the holder before the file is read back.
        Holder holder(file, 500);
        QVERIFY(holder.held());
        QCOMPARE(save(file, u"COM2"_s), u"replaced"_s);
        QVERIFY(holder.released());
    }
    // Read back through the INI engine, so the check goes through its reading as well.
    QCOMPARE(TIniFile(file).ReadString(u"PDV"_s, u"IMPPORTA"_s, QString()), u"COM2"_s);
    QCOMPARE(entries(folder), u"ConfigGeral.ini"_s);
}

QTEST_GUILESS_MAIN(TestFileReplace)
#include "tst_filereplace.moc"
