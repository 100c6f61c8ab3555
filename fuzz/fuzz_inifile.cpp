// Arbitrary bytes as an INI file: loading, reading and writing never crash; a
// written value reads back as the private-profile rules give it; every line
// the write did not touch stays byte for byte; other keys read as before.
#include "IniFile.h"
#include "VelmoError.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString workFile()
{
    // tmpfs where there is one: every commit syncs the file to disk.
    const QString dir = QFileInfo(u"/dev/shm"_s).isWritable() ? u"/dev/shm"_s : QDir::tempPath();
    return dir + u"/fuzz_inifile_%1.ini"_s.arg(QCoreApplication::applicationPid());
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

bool isBlank(char16_t c)
{
    return (c >= 0x09 && c <= 0x0d) || c == 0x1a || c == 0x20;
}

QString trimmed(const QString &s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && isBlank(s[from].unicode()))
        ++from;
    while (to > from && isBlank(s[to - 1].unicode()))
        --to;
    return s.sliced(from, to - from);
}

// A name as lookups compare it: up to its first NUL, trimmed, upper-cased.
QString comparable(const QString &name)
{
    const qsizetype nul = name.indexOf(QChar(u'\0'));
    QString out = trimmed(nul < 0 ? name : name.left(nul));
    for (QChar &c : out)
        c = c.toUpper();
    return out;
}

// What a read gives for a value written through TIniFile (at most 2047
// characters, or it is refused): blanks trimmed, one pair of quotes removed.
QString expectedRead(const QString &written)
{
    const QString value = trimmed(written);
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

// Text from fuzz bytes: Latin-1, or UTF-16 code units for a UTF-16 file.
QString text(const std::string &bytes, bool wide)
{
    if (!wide)
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    QString out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        out += QChar(char16_t(uchar(bytes[i]) | uchar(bytes[i + 1]) << 8));
    return out;
}

// A file's text as code units, with its line structure intact.
QString units(const QByteArray &bytes)
{
    if (!bytes.startsWith("\xFF\xFE"))
        return QString::fromLatin1(bytes);
    QString out;
    for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
        out += QChar(char16_t(uchar(bytes[i]) | uchar(bytes[i + 1]) << 8));
    return out;
}

// Everything outside one stretch within a single line is unchanged.
void checkOnlyOneLineChanged(const QByteArray &before, const QByteArray &after)
{
    const QString a = units(before);
    const QString b = units(after);
    qsizetype prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix
        && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    const QStringView removed = QStringView(a).sliced(prefix, a.size() - prefix - suffix);
    if (removed.contains(u'\r') || removed.contains(u'\n')) {
        if (qEnvironmentVariableIsSet("FUZZ_VERBOSE"))
            qWarning() << "before" << before << "after" << after;
        std::abort();
    }
}

struct Name
{
    QString section;
    QString key;
};

// Names taken from the file's own lines, so that writes hit existing keys.
std::vector<Name> namesInFile(const QByteArray &bytes, size_t limit)
{
    std::vector<Name> names;
    const QString all = units(bytes);
    QString section;
    for (const QString &line : all.split(QChar(u'\n'))) {
        const QString t = trimmed(line);
        if (t.startsWith(u'[') && t.lastIndexOf(u']') > 0) {
            section = t.sliced(1, t.lastIndexOf(u']') - 1);
            continue;
        }
        names.push_back({ section, t.section(u'=', 0, 0) });
        if (names.size() >= limit)
            break;
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString file = workFile();
    FuzzedDataProvider provider(data, size);
    const uint8_t mode = provider.ConsumeIntegral<uint8_t>();
    const std::string sectionBytes = provider.ConsumeRandomLengthString(16);
    const std::string keyBytes = provider.ConsumeRandomLengthString(16);
    const std::string valueBytes = provider.ConsumeRandomLengthString(64);
    const size_t pick = provider.ConsumeIntegral<uint8_t>();
    const std::vector<char> rest = provider.ConsumeRemainingBytes<char>();
    QByteArray content(rest.data(), qsizetype(rest.size()));
    if (mode & 1)
        content.prepend("\xFF\xFE");
    const bool wide = content.startsWith("\xFF\xFE");
    writeBytes(file, content);

    const std::vector<Name> existing = namesInFile(content, 64);
    Name target{ text(sectionBytes, wide), text(keyBytes, wide) };
    if ((mode & 2) && !existing.empty())
        target = existing[pick % existing.size()];
    QString value = text(valueBytes, wide);
    if (mode & 4)
        value = QString(2000 + int(pick), QChar(u'v')); // around the 2047 limit

    TIniFile ini(file);
    std::vector<QString> before;
    for (const Name &name : existing)
        before.push_back(ini.ReadString(name.section, name.key, u"\x01"_s));

    try {
        ini.StageString(target.section, target.key, value);
    } catch (const VelmoError &) {
        // Refused: nothing is written.
        ini.UpdateFile();
        if (readBytes(file) != content)
            std::abort();
        return 0;
    }
    ini.UpdateFile();
    const QByteArray after = readBytes(file);
    checkOnlyOneLineChanged(content, after);

    const TIniFile reread(file);
    if (reread.ReadString(target.section, target.key, u"\x01"_s) != expectedRead(value))
        std::abort();
    const QString section = comparable(target.section);
    const QString key = comparable(target.key);
    for (size_t i = 0; i < existing.size(); ++i) {
        const Name &name = existing[i];
        if (comparable(name.section) == section && comparable(name.key) == key)
            continue;
        if (reread.ReadString(name.section, name.key, u"\x01"_s) != before[i]) {
            if (qEnvironmentVariableIsSet("FUZZ_VERBOSE"))
                qWarning() << "wrote" << target.section << target.key << value << "changed" << name.section << name.key
                           << before[i] << reread.ReadString(name.section, name.key, {});
            std::abort();
        }
    }

    // The same write again changes nothing.
    TIniFile(file).WriteString(target.section, target.key, value);
    if (readBytes(file) != after)
        std::abort();
    return 0;
}
