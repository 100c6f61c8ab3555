#include "IniFile.h"

#include "VelmoError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVarLengthArray>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#endif

namespace {

// The terminal's INI class reads every value into a buffer of 2048 characters.
constexpr qsizetype ReadBuffer = 2048;
constexpr qsizetype MaxValueLength = ReadBuffer - 1;

// What the private-profile functions take for blanks: ASCII white space and
// Ctrl+Z (the DOS end-of-file mark). No-break and other Unicode spaces are text.
constexpr bool isBlank(char16_t c)
{
    return (c >= 0x09 && c <= 0x0d) || c == 0x1a || c == 0x20;
}

constexpr bool isLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

QStringView trimmed(QStringView s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && isBlank(s[from].unicode()))
        ++from;
    while (to > from && isBlank(s[to - 1].unicode()))
        --to;
    return s.sliced(from, to - from);
}

QStringView trimmedLeft(QStringView s)
{
    qsizetype from = 0;
    while (from < s.size() && isBlank(s[from].unicode()))
        ++from;
    return s.sliced(from);
}

// The private-profile functions take C strings: a name or value ends at its
// first NUL.
QStringView untilNul(QStringView s)
{
    const qsizetype nul = s.indexOf(QChar(u'\0'));
    return nul < 0 ? s : s.first(nul);
}

// Names match the way Windows compares them: character by character through
// the Unicode upper-case mapping, so "ção" finds "ÇÃO" but "ß" never equals "SS".
char16_t foldUnit(char16_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
    return QChar(c).toUpper().unicode();
}

// FNV-1a over the folded characters of a name.
struct NameHash
{
    uint32_t value = 2166136261u;
    void add(char16_t c) { value = (value ^ c) * 16777619u; }
};

// A name as the caller gave it, folded once for every comparison.
struct FoldedName
{
    QVarLengthArray<char16_t, 32> units;
    uint32_t hash = 0;

    explicit FoldedName(QStringView name)
    {
        NameHash h;
        units.reserve(name.size());
        for (const QChar c : name) {
            const char16_t f = foldUnit(c.unicode());
            units.append(f);
            h.add(f);
        }
        hash = h.value;
    }

    bool equals(QStringView name) const
    {
        if (name.size() != units.size())
            return false;
        for (qsizetype i = 0; i < name.size(); ++i)
            if (foldUnit(name[i].unicode()) != units[i])
                return false;
        return true;
    }
};

// Windows-1252 as Qt's own converter defines it, turned once into a table so
// that the parser can decode single names and values cheaply.
class Windows1252
{
public:
    static const Windows1252 &instance()
    {
        static const Windows1252 codec;
        if (!codec.m_valid)
            throw VelmoError(u"Este sistema não oferece a conversão de texto Windows-1252."_qs);
        return codec;
    }

    char16_t toUnicode(uchar byte) const { return m_toUnicode[byte]; }

    // The byte of a character, or -1 when Windows-1252 has none.
    int fromUnicode(char16_t c) const
    {
        if (c < 0x80)
            return c;
        const auto it = std::lower_bound(m_high.begin(), m_high.end(), std::pair<char16_t, uchar>(c, 0));
        return (it != m_high.end() && it->first == c) ? it->second : -1;
    }

private:
    Windows1252()
    {
        QByteArray all(256, Qt::Uninitialized);
        for (int i = 0; i < 256; ++i)
            all[i] = static_cast<char>(i);
        QStringDecoder decoder("windows-1252");
        QStringEncoder encoder("windows-1252");
        if (!decoder.isValid() || !encoder.isValid())
            return;
        const QString text = decoder.decode(all);
        if (decoder.hasError() || text.size() != 256)
            return;
        const QByteArray back = encoder.encode(text);
        if (encoder.hasError() || back != all)
            return;
        for (int i = 0; i < 256; ++i) {
            m_toUnicode[i] = text[i].unicode();
            if (i >= 0x80)
                m_high[i - 0x80] = {text[i].unicode(), static_cast<uchar>(i)};
            else if (m_toUnicode[i] != i)
                return;
        }
        std::sort(m_high.begin(), m_high.end());
        m_valid = true;
    }

    std::array<char16_t, 256> m_toUnicode{};
    std::array<std::pair<char16_t, uchar>, 128> m_high{};
    bool m_valid = false;
};

// The text of a file as the parser sees it: the bytes of an 8-bit file or the
// UTF-16 code units of a Unicode one. Every character that gives the file its
// structure is ASCII, so the parser scans raw units and decodes only the
// values it returns.
struct AnsiUnits
{
    const char *data;
    qsizetype size;
    const Windows1252 &codec;

    char16_t at(qsizetype i) const { return static_cast<uchar>(data[i]); }

    char16_t folded(qsizetype i) const
    {
        const uchar byte = static_cast<uchar>(data[i]);
        return byte < 0x80 ? foldUnit(byte) : foldUnit(codec.toUnicode(byte));
    }

    qsizetype indexOf(char16_t c, qsizetype from, qsizetype to) const
    {
        if (from >= to)
            return -1;
        const void *hit = std::memchr(data + from, c, static_cast<size_t>(to - from));
        return hit ? static_cast<const char *>(hit) - data : -1;
    }

    QString decode(qsizetype from, qsizetype to) const
    {
        QString text(to - from, Qt::Uninitialized);
        QChar *out = text.data();
        for (qsizetype i = from; i < to; ++i)
            *out++ = QChar(codec.toUnicode(static_cast<uchar>(data[i])));
        return text;
    }
};

struct WideUnits
{
    const char16_t *data;
    qsizetype size;

    char16_t at(qsizetype i) const { return data[i]; }
    char16_t folded(qsizetype i) const { return foldUnit(data[i]); }

    qsizetype indexOf(char16_t c, qsizetype from, qsizetype to) const
    {
        if (from >= to)
            return -1;
        const qsizetype hit = QStringView(data + from, to - from).indexOf(QChar(c));
        return hit < 0 ? -1 : from + hit;
    }

    QString decode(qsizetype from, qsizetype to) const { return QStringView(data + from, to - from).toString(); }
};

// Where the line containing `from` ends, before its line break.
template <typename Units>
qsizetype lineEnd(const Units &units, qsizetype from)
{
    while (from < units.size && !isLineBreak(units.at(from)))
        ++from;
    return from;
}

// A CR LF pair is one line break; so is a lone CR or LF.
template <typename Units>
qsizetype afterLineBreak(const Units &units, qsizetype end)
{
    if (end >= units.size)
        return end;
    if (units.at(end) == u'\r' && end + 1 < units.size && units.at(end + 1) == u'\n')
        return end + 2;
    return end + 1;
}

// A name in the file: trimmed, then cut at its first NUL.
struct Span
{
    qsizetype from = 0;
    qsizetype to = 0;
};

template <typename Units>
Span nameSpan(const Units &units, qsizetype from, qsizetype to)
{
    while (from < to && isBlank(units.at(from)))
        ++from;
    while (to > from && isBlank(units.at(to - 1)))
        --to;
    const qsizetype nul = units.indexOf(u'\0', from, to);
    return {from, nul < 0 ? to : nul};
}

template <typename Units>
uint32_t hashOf(const Units &units, Span name)
{
    NameHash h;
    for (qsizetype i = name.from; i < name.to; ++i)
        h.add(units.folded(i));
    return h.value;
}

template <typename Units>
bool equals(const Units &units, Span name, const FoldedName &wanted)
{
    if (name.to - name.from != wanted.units.size())
        return false;
    for (qsizetype i = 0; i < wanted.units.size(); ++i)
        if (units.folded(name.from + i) != wanted.units[i])
            return false;
    return true;
}

template <typename Units>
bool equals(const Units &units, Span a, Span b)
{
    if (a.to - a.from != b.to - b.from)
        return false;
    for (qsizetype i = 0; i < a.to - a.from; ++i)
        if (units.folded(a.from + i) != units.folded(b.from + i))
            return false;
    return true;
}

// Open addressing from a name's hash to the first entry of that name; the
// caller compares the names themselves.
class NameIndex
{
public:
    static constexpr int None = INT_MIN;

    template <typename Same>
    int find(uint32_t hash, Same &&same) const
    {
        if (m_slots.empty())
            return None;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = mix(hash) & mask;; i = (i + 1) & mask) {
            const Slot &slot = m_slots[i];
            if (slot.id == None)
                return None;
            if (slot.hash == hash && same(slot.id))
                return slot.id;
        }
    }

    // Adds `id` unless an entry of the same name is there already.
    template <typename Same>
    bool insertFirst(uint32_t hash, int id, Same &&same)
    {
        if (find(hash, same) != None)
            return false;
        if (2 * (m_count + 1) > m_slots.size())
            grow();
        place(hash, id);
        ++m_count;
        return true;
    }

    void clear()
    {
        m_slots.clear();
        m_count = 0;
    }

private:
    struct Slot
    {
        uint32_t hash = 0;
        int id = None;
    };

    // FNV's low bits barely differ for names that differ only in their last
    // characters ("ITEM1", "ITEM2"); mixing spreads them over the table.
    static uint32_t mix(uint32_t h)
    {
        h ^= h >> 16;
        h *= 0x85ebca6bu;
        h ^= h >> 13;
        h *= 0xc2b2ae35u;
        h ^= h >> 16;
        return h;
    }

    void place(uint32_t hash, int id)
    {
        const size_t mask = m_slots.size() - 1;
        size_t i = mix(hash) & mask;
        while (m_slots[i].id != None)
            i = (i + 1) & mask;
        m_slots[i] = {hash, id};
    }

    void grow()
    {
        std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(std::max<size_t>(16, 2 * m_slots.size())));
        for (const Slot &slot : old)
            if (slot.id != None)
                place(slot.hash, slot.id);
    }

    std::vector<Slot> m_slots;
    size_t m_count = 0;
};

enum class FileState { Missing, Unreadable, Present };

// What identifies one version of a file without reading it again. Taken
// before the file is read, so a change made while it is read shows later.
struct FileStamp
{
    FileState state = FileState::Missing;
    qint64 size = -1;
    qint64 modified = 0; // nanoseconds where the system has them
    qint64 changed = 0;
    quint64 inode = 0;   // another program's atomic save makes a new file

    bool operator==(const FileStamp &) const = default;

    static FileStamp of(const QString &fileName)
    {
#ifdef Q_OS_UNIX
        // QFileInfo gives the times only as local QDateTime, whose time-zone
        // conversion costs more than the stat itself.
        struct stat st;
        if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
            return errno == ENOENT || errno == ENOTDIR ? FileStamp{} : FileStamp{FileState::Unreadable};
        if (!S_ISREG(st.st_mode))
            return {FileState::Unreadable};
        return {FileState::Present, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec, quint64(st.st_ino)};
#else
        const QFileInfo info(fileName);
        if (!info.exists())
            return {};
        if (!info.isFile())
            return {FileState::Unreadable};
        return {FileState::Present, info.size(),
                info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch(),
                info.fileTime(QFileDevice::FileMetadataChangeTime).toMSecsSinceEpoch(), 0};
#endif
    }
};

struct FileContent
{
    FileStamp stamp;
    QByteArray bytes;
};

FileContent readFile(const QString &fileName)
{
    FileContent content{FileStamp::of(fileName), {}};
    if (content.stamp.state != FileState::Present)
        return content;
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly))
        content.bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
        return {{FileState::Unreadable}, {}};
    return content;
}

QString fullPath(const QString &fileName)
{
    return QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
}

// Names a character in a message; lone surrogates and controls by their code.
QString describe(QStringView text, qsizetype at)
{
    const char16_t c = text[at].unicode();
    if (QChar::isHighSurrogate(c) && at + 1 < text.size() && QChar::isLowSurrogate(text[at + 1].unicode())) {
        const char32_t code = QChar::surrogateToUcs4(c, text[at + 1].unicode());
        return u"\"%1\" (U+%2)"_qs.arg(text.sliced(at, 2).toString(),
                                       QString::number(code, 16).toUpper().rightJustified(4, u'0'));
    }
    const QString code = QString::number(c, 16).toUpper().rightJustified(4, u'0');
    if (QChar::isSurrogate(c) || c < 0x20)
        return u"U+%1"_qs.arg(code);
    return u"\"%1\" (U+%2)"_qs.arg(QString(QChar(c)), code);
}

const QByteArray Utf16LeBom("\xFF\xFE", 2);

} // namespace

class TIniFile::Private
{
public:
    // A line of a section, parsed again from the file when it is needed.
    struct KeyLine
    {
        qsizetype start = 0;      // first unit of the physical line
        qsizetype end = 0;        // where its line break starts
        Span name;
        qsizetype valueFrom = -1; // -1: the line has no '='
        qsizetype valueTo = -1;
    };

    template <typename Units>
    static KeyLine parseLine(const Units &units, qsizetype start)
    {
        KeyLine line;
        line.start = start;
        line.end = lineEnd(units, start);
        qsizetype from = start;
        qsizetype to = line.end;
        while (from < to && isBlank(units.at(from)))
            ++from;
        while (to > from && isBlank(units.at(to - 1)))
            --to;
        const qsizetype equalsSign = units.indexOf(u'=', from, to);
        if (equalsSign < 0) {
            line.name = nameSpan(units, from, to);
            return line;
        }
        line.name = nameSpan(units, from, equalsSign);
        line.valueFrom = equalsSign + 1;
        while (line.valueFrom < to && isBlank(units.at(line.valueFrom)))
            ++line.valueFrom;
        line.valueTo = to;
        return line;
    }

    struct NewKey
    {
        QString name;
        QString value;
    };

    // The keys of a section, made when the section is first used.
    //
    // Lines are found as lookups need them. A lookup first goes through the
    // lines found so far by the hashes of their names, which is cheap; only
    // when many lookups have done so is a hash index built, so that a few
    // reads in a huge section cost little and many stay linear.
    struct Body
    {
        QString newName;         // a section this object adds
        bool isNew = false;
        qsizetype scanned = 0;   // where the search for further lines goes on
        qsizetype insertAt = 0;  // after the last line that is not blank, once all are scanned
        std::vector<qsizetype> starts;  // the lines that are not blank, in order
        std::vector<uint32_t> hashes;   // the hashes of their names
        size_t indexed = 0;      // starts[0, indexed) are in `keys`
        bool indexing = false;   // every line found from now on goes into `keys`
        int searches = 0;        // lookups that went through the lines not indexed
        NameIndex keys;          // first line of each name
        std::map<int, QString> values; // staged values of existing lines
        std::vector<NewKey> added;
        NameIndex addedKeys;     // index into added
    };

    struct Section
    {
        Span name;               // in the file
        qsizetype bodyFrom = 0;  // first line after the header
        qsizetype bodyTo = 0;    // start of the next header, or the end
        std::unique_ptr<Body> body;

        bool isNew() const { return body && body->isNew; }
    };

    static Body &bodyOf(Section &section)
    {
        if (!section.body) {
            section.body = std::make_unique<Body>();
            section.body->scanned = section.body->insertAt = section.bodyFrom;
        }
        return *section.body;
    }

    struct StagedWrite
    {
        QString section;
        QString key;
        QString value;
    };

    enum class Encoding { Ansi, Utf16Le };

    explicit Private(const QString &name)
        : fileName(name)
    {
    }

    template <typename F>
    decltype(auto) withUnits(F &&f)
    {
        if (encoding == Encoding::Utf16Le)
            return f(WideUnits{reinterpret_cast<const char16_t *>(wide.constData()), wide.size()});
        return f(AnsiUnits{raw.constData(), raw.size(), Windows1252::instance()});
    }

    void ensureLoaded()
    {
        if (!loaded)
            setContent(readFile(fileName));
        if (!parsed)
            withUnits([this](const auto &units) { parse(units); });
    }

    void setContent(FileContent content)
    {
        stamp = content.stamp;
        state = stamp.state;
        raw = std::move(content.bytes);
        wide.clear();
        oddTail.clear();
        sections.clear();
        sectionIndex.clear();
        staged.clear();
        loaded = true;
        parsed = false;
        encoding = raw.startsWith(Utf16LeBom) ? Encoding::Utf16Le : Encoding::Ansi;
        if (encoding == Encoding::Utf16Le) {
            const qsizetype units = (raw.size() - Utf16LeBom.size()) / 2;
            wide.resize(units);
            qFromLittleEndian<char16_t>(raw.constData() + Utf16LeBom.size(), units, wide.data());
            oddTail = raw.sliced(Utf16LeBom.size() + 2 * units);
        }
    }

    // Notes the line-break style. Sections are found as lookups need them, in
    // file order, so that a read stops scanning at the first section of its
    // name; the keys of a section are indexed the same way.
    template <typename Units>
    void parse(const Units &units)
    {
        parsed = true;
        lineBreak = u"\r\n"_qs;
        const qsizetype firstEnd = lineEnd(units, 0);
        if (firstEnd < units.size)
            lineBreak = units.decode(firstEnd, afterLineBreak(units, firstEnd));
        headerScan = 0;
        headersDone = false;
        sections.reserve(8);
        sections.emplace_back(); // the lines before the first header
        sectionIndex.insertFirst(NameHash().value, 0, [](int) { return false; });
    }

    // Finds the next section header; at the end of the file, closes the last
    // section and returns false.
    template <typename Units>
    bool discoverSection(const Units &units)
    {
        qsizetype pos = headerScan;
        while ((pos = units.indexOf(u'[', pos, units.size)) >= 0) {
            qsizetype lineStart = pos;
            while (lineStart > 0 && isBlank(units.at(lineStart - 1)) && !isLineBreak(units.at(lineStart - 1)))
                --lineStart;
            if (lineStart > 0 && !isLineBreak(units.at(lineStart - 1))) {
                ++pos;
                continue;
            }
            const qsizetype end = lineEnd(units, pos);
            qsizetype contentEnd = end;
            while (contentEnd > pos && isBlank(units.at(contentEnd - 1)))
                --contentEnd;
            // The name runs to the last ']' of the line.
            qsizetype close = contentEnd - 1;
            while (close > pos && units.at(close) != u']')
                --close;
            if (close > pos) {
                headerScan = end;
                sections.back().bodyTo = lineStart;
                const int id = int(sections.size());
                Section &section = sections.emplace_back();
                section.name = nameSpan(units, pos + 1, close);
                section.bodyFrom = afterLineBreak(units, end);
                const Span name = section.name;
                sectionIndex.insertFirst(hashOf(units, name), id,
                                         [&](int other) { return equals(units, sections[size_t(other)].name, name); });
                return true;
            }
            pos = end;
        }
        headerScan = units.size;
        headersDone = true;
        sections.back().bodyTo = units.size;
        return false;
    }

    // Finds further lines of the section until one named `wanted` is found;
    // returns it or None.
    template <typename Units>
    int scanKeys(Section &owner, const Units &units, const FoldedName &wanted)
    {
        Body &section = *owner.body;
        while (section.scanned < owner.bodyTo) {
            const qsizetype pos = section.scanned;
            const qsizetype end = lineEnd(units, pos);
            section.scanned = afterLineBreak(units, end);
            qsizetype from = pos;
            qsizetype to = end;
            while (from < to && isBlank(units.at(from)))
                ++from;
            while (to > from && isBlank(units.at(to - 1)))
                --to;
            if (from == to)
                continue;
            section.insertAt = section.scanned;
            const qsizetype equalsSign = units.indexOf(u'=', from, to);
            const Span name = nameSpan(units, from, equalsSign < 0 ? to : equalsSign);
            const uint32_t hash = hashOf(units, name);
            const int id = int(section.starts.size());
            section.starts.push_back(pos);
            section.hashes.push_back(hash);
            if (section.indexing) {
                index(section, units, size_t(id));
                section.indexed = size_t(id) + 1;
            }
            if (hash == wanted.hash && equals(units, name, wanted))
                return id;
        }
        return NameIndex::None;
    }

    template <typename Units>
    void index(Body &section, const Units &units, size_t id)
    {
        const Span name = parseLine(units, section.starts[id]).name;
        section.keys.insertFirst(section.hashes[id], int(id), [&](int other) {
            return equals(units, parseLine(units, section.starts[size_t(other)]).name, name);
        });
    }

    Section *findSection(const FoldedName &wanted)
    {
        const int id = withUnits([&](const auto &units) {
            auto same = [&](int i) {
                const Section &section = sections[size_t(i)];
                return section.isNew() ? wanted.equals(section.body->newName) : equals(units, section.name, wanted);
            };
            int found = sectionIndex.find(wanted.hash, same);
            while (found == NameIndex::None && discoverSection(units)) {
                const int last = int(sections.size()) - 1;
                if (sectionIndex.find(wanted.hash, same) == last)
                    found = last;
            }
            // The section ends where the next header starts.
            if (found == int(sections.size()) - 1 && !headersDone)
                discoverSection(units);
            return found;
        });
        return id == NameIndex::None ? nullptr : &sections[size_t(id)];
    }

    // The key's line (>= 0), added key (< 0) or None.
    int findKey(Section &owner, const FoldedName &wanted)
    {
        Body &section = bodyOf(owner);
        return withUnits([&](const auto &units) {
            auto named = [&](size_t id) {
                return equals(units, parseLine(units, section.starts[id]).name, wanted);
            };
            if (section.indexed < section.starts.size() && ++section.searches > 64) {
                for (size_t id = section.indexed; id < section.starts.size(); ++id)
                    index(section, units, id);
                section.indexed = section.starts.size();
                section.indexing = true;
            }
            int id = section.keys.find(wanted.hash, [&](int i) { return named(size_t(i)); });
            if (id != NameIndex::None)
                return id;
            for (size_t i = section.indexed; i < section.starts.size(); ++i)
                if (section.hashes[i] == wanted.hash && named(i))
                    return int(i);
            id = scanKeys(owner, units, wanted);
            if (id != NameIndex::None)
                return id;
            const int added = section.addedKeys.find(
                wanted.hash, [&](int i) { return wanted.equals(section.added[size_t(i)].name); });
            return added == NameIndex::None ? added : ~added;
        });
    }

    KeyLine line(const Body &section, int id)
    {
        return withUnits([&](const auto &units) { return parseLine(units, section.starts[size_t(id)]); });
    }

    // The stored value of a line as the file holds it (before staged writes).
    std::optional<QString> fileValue(const KeyLine &line)
    {
        if (line.valueFrom < 0)
            return std::nullopt;
        return withUnits([&](const auto &units) {
            const qsizetype nul = units.indexOf(u'\0', line.valueFrom, line.valueTo);
            return units.decode(line.valueFrom, nul < 0 ? line.valueTo : nul);
        });
    }

    std::optional<QString> lookup(QStringView sectionName, QStringView keyName)
    {
        ensureLoaded();
        Section *owner = findSection(FoldedName(trimmed(untilNul(sectionName))));
        if (!owner)
            return std::nullopt;
        const int id = findKey(*owner, FoldedName(trimmed(untilNul(keyName))));
        const Body *section = owner->body.get();
        if (id == NameIndex::None)
            return std::nullopt;
        if (id < 0)
            return section->added[size_t(~id)].value;
        const auto pending = section->values.find(id);
        if (pending != section->values.end())
            return pending->second;
        return fileValue(line(*section, id));
    }

    [[noreturn]] void refuse(const QString &what, const QString &section, const QString &key) const
    {
        throw VelmoError(what.arg(section, key, QFileInfo(fileName).fileName()));
    }

    // Refuses what the file could not give back as written.
    void check(const QString &section, const QString &key, const QString &value) const
    {
        const struct
        {
            QStringView text;
            QString subject;
        } parts[] = {
            {section, u"O nome da seção \"%1\" (chave \"%2\")"_qs},
            {key, u"O nome da chave \"%2\" da seção \"%1\""_qs},
            {value, u"O valor da chave \"%2\" da seção \"%1\""_qs},
        };
        for (const auto &part : parts) {
            for (const QChar c : part.text) {
                if (isLineBreak(c.unicode()))
                    refuse(part.subject + u" contém uma quebra de linha, que o arquivo \"%3\" não pode guardar."_qs,
                           section, key);
                if (c.unicode() == 0)
                    refuse(part.subject + u" contém um caractere nulo, que o arquivo \"%3\" não pode guardar."_qs,
                           section, key);
            }
        }
        const QStringView keyName = trimmed(key);
        if (keyName.contains(u'='))
            refuse(u"O nome da chave \"%2\" da seção \"%1\" contém \"=\", que o arquivo \"%3\" não pode guardar."_qs,
                   section, key);
        if (keyName.startsWith(u'['))
            refuse(u"O nome da chave \"%2\" da seção \"%1\" começa com \"[\"; o arquivo \"%3\" o leria como uma seção."_qs,
                   section, key);
        const QStringView stored = trimmedLeft(value);
        if (stored.size() > MaxValueLength)
            refuse(u"O valor da chave \"%2\" da seção \"%1\" tem "_qs + QString::number(stored.size())
                       + u" caracteres; o arquivo \"%3\" guarda no máximo "_qs + QString::number(MaxValueLength)
                       + u" por valor."_qs,
                   section, key);
        if (encoding == Encoding::Ansi) {
            const Windows1252 &codec = Windows1252::instance();
            const QStringView texts[] = {trimmed(section), keyName, stored};
            for (int i = 0; i < 3; ++i) {
                for (qsizetype at = 0; at < texts[i].size(); ++at) {
                    if (codec.fromUnicode(texts[i][at].unicode()) < 0)
                        refuse(parts[i].subject + u" contém o caractere "_qs + describe(texts[i], at)
                                   + u", que o arquivo \"%3\" (texto Windows-1252) não pode guardar."_qs,
                               section, key);
                }
            }
        }
    }

    void stage(const StagedWrite &write)
    {
        ensureLoaded();
        check(write.section, write.key, write.value);
        const QStringView sectionName = trimmed(write.section);
        const QStringView keyName = trimmed(write.key);
        const QString stored = trimmedLeft(write.value).toString();

        const FoldedName foldedSection(sectionName);
        Section *owner = findSection(foldedSection);
        if (!owner) {
            const int id = int(sections.size());
            owner = &sections.emplace_back();
            Body &created = bodyOf(*owner);
            created.newName = sectionName.toString();
            created.isNew = true;
            sectionIndex.insertFirst(foldedSection.hash, id, [](int) { return false; });
        }
        const FoldedName foldedKey(keyName);
        const int id = findKey(*owner, foldedKey);
        Body *section = owner->body.get();
        // A line written at the very start of an 8-bit file must not begin
        // with the bytes FF FE: the file would then be read as UTF-16.
        if (encoding == Encoding::Ansi && owner == &sections.front()) {
            bool startsWithBom = false;
            if (id == NameIndex::None)
                startsWithBom = section->insertAt == 0 && section->added.empty() && keyName.startsWith(u"\u00FF\u00FE");
            else if (id >= 0) {
                const KeyLine first = line(*section, id);
                startsWithBom = first.start == 0 && fileValue(first) != stored && first.name.to - first.name.from >= 2
                                && raw.sliced(first.name.from).startsWith("\xFF\xFE");
            }
            if (startsWithBom)
                refuse(u"O nome da chave \"%2\" da seção \"%1\" começa com \"ÿþ\", que no início do arquivo \"%3\" "
                       "o faria ser lido como texto UTF-16."_qs,
                       write.section, write.key);
        }
        if (id == NameIndex::None) {
            section->addedKeys.insertFirst(foldedKey.hash, int(section->added.size()), [](int) { return false; });
            section->added.push_back({keyName.toString(), stored});
        } else if (id < 0) {
            section->added[size_t(~id)].value = stored;
        } else if (fileValue(line(*section, id)) == stored) {
            // A value the file already holds is left as it is written there.
            section->values.erase(id);
        } else {
            section->values[id] = stored;
        }
        staged.push_back(write);
    }

    // The file's new content: untouched stretches copied as they are, written
    // lines in between.
    template <typename Units, typename Sink>
    void renderInto(const Units &units, Sink &sink)
    {
        qsizetype copied = 0;
        auto copyTo = [&](qsizetype pos) {
            sink.appendRaw(copied, pos);
            copied = pos;
        };
        auto startLine = [&] {
            if (!sink.empty() && !sink.endsWithLineBreak())
                sink.append(lineBreak);
        };
        for (const Section &owner : sections) {
            if (!owner.body || owner.isNew())
                continue;
            const Body &section = *owner.body;
            for (const auto &[id, value] : section.values) {
                const KeyLine line = parseLine(units, section.starts[size_t(id)]);
                copyTo(line.start);
                sink.appendRaw(line.name.from, line.name.to);
                sink.append(u'=' + value);
                copied = line.end;
            }
            if (!section.added.empty()) {
                copyTo(section.insertAt);
                startLine();
                for (const NewKey &key : section.added)
                    sink.append(key.name + u'=' + key.value + lineBreak);
            }
        }
        copyTo(units.size);
        for (const Section &owner : sections) {
            if (!owner.isNew())
                continue;
            startLine();
            sink.append(u'[' + owner.body->newName + u']' + lineBreak);
            for (const NewKey &key : owner.body->added)
                sink.append(key.name + u'=' + key.value + lineBreak);
        }
    }

    bool hasChanges() const
    {
        for (const Section &owner : sections) {
            if (!owner.body)
                continue;
            if (owner.isNew() || !owner.body->added.empty() || !owner.body->values.empty())
                return true;
        }
        return false;
    }

    // Streams the new content into the file: untouched stretches straight
    // from the bytes as read, written lines encoded as the file is.
    class FileSink
    {
    public:
        FileSink(QSaveFile &file, const Private &ini)
            : m_file(file)
            , m_ini(ini)
        {
        }

        void appendRaw(qsizetype from, qsizetype to)
        {
            if (from == to)
                return;
            const qsizetype width = m_ini.encoding == Encoding::Ansi ? 1 : 2;
            const qsizetype offset = m_ini.encoding == Encoding::Ansi ? 0 : Utf16LeBom.size();
            write(m_ini.raw.constData() + offset + width * from, width * (to - from));
            m_last = m_ini.encoding == Encoding::Ansi ? char16_t(uchar(m_ini.raw[offset + to - 1]))
                                                      : m_ini.wide[to - 1].unicode();
        }

        void append(const QString &text)
        {
            if (text.isEmpty())
                return;
            if (m_ini.encoding == Encoding::Ansi) {
                const Windows1252 &codec = Windows1252::instance();
                QByteArray bytes(text.size(), Qt::Uninitialized);
                for (qsizetype i = 0; i < text.size(); ++i)
                    bytes[i] = static_cast<char>(codec.fromUnicode(text[i].unicode()));
                write(bytes.constData(), bytes.size());
            } else {
                QByteArray bytes(2 * text.size(), Qt::Uninitialized);
                qToLittleEndian<char16_t>(text.constData(), text.size(), bytes.data());
                write(bytes.constData(), bytes.size());
            }
            m_last = text.back().unicode();
        }

        bool empty() const { return m_written == m_start; }
        bool endsWithLineBreak() const { return isLineBreak(m_last); }
        void write(const char *data, qsizetype size)
        {
            if (m_file.write(data, size) != size)
                m_ini.writeError();
            m_written += size;
        }
        void begin() { m_start = m_written; }

    private:
        QSaveFile &m_file;
        const Private &m_ini;
        qsizetype m_written = 0;
        qsizetype m_start = 0;
        char16_t m_last = 0;
    };

    [[noreturn]] void writeError() const { throw VelmoError(u"Unable to write to "_qs + fullPath(fileName)); }

    void commit()
    {
        ensureLoaded();
        if (staged.empty())
            return;
        // The snapshot may be old: if the file's size, time stamps or inode
        // changed since it was read, apply the staged writes to what it holds now, so
        // that nothing another program wrote meanwhile is lost.
        if (state == FileState::Unreadable)
            writeError();
        if (FileStamp::of(fileName) != stamp) {
            FileContent current = readFile(fileName);
            if (current.stamp.state == FileState::Unreadable)
                writeError();
            if (current.stamp.state == state && current.bytes == raw) {
                stamp = current.stamp;
            } else {
                std::vector<StagedWrite> writes = std::move(staged);
                const FileContent fresh = current;
                setContent(std::move(current));
                try {
                    for (const StagedWrite &write : writes)
                        stage(write);
                } catch (...) {
                    setContent(fresh);
                    throw;
                }
            }
        }
        staged.clear();
        if (!hasChanges())
            return;
        QSaveFile file(fileName);
        // The new content replaces the file in one step where the folder lets
        // us create the replacement. Where it does not but the file itself is
        // writable (a protected folder), it is written in place, as the
        // platform's own profile functions do: not atomic, but saved.
        file.setDirectWriteFallback(true);
        if (!file.open(QIODevice::WriteOnly))
            writeError();
        // QSaveFile copies the permissions including the "current user" flags,
        // which for root turn any execute bit into the owner's; keep the bits
        // exactly as they were.
        if (state == FileState::Present) {
            constexpr auto userFlags = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
            file.setPermissions(QFileInfo(fileName).permissions() & ~userFlags);
        }
        FileSink sink(file, *this);
        if (encoding == Encoding::Utf16Le) {
            sink.write(Utf16LeBom.constData(), Utf16LeBom.size());
            sink.begin();
            renderInto(WideUnits{reinterpret_cast<const char16_t *>(wide.constData()), wide.size()}, sink);
            sink.write(oddTail.constData(), oddTail.size());
        } else {
            renderInto(AnsiUnits{raw.constData(), raw.size(), Windows1252::instance()}, sink);
        }
        if (!file.commit())
            writeError();
        // Read back lazily: the next use sees the file as written.
        loaded = false;
        parsed = false;
        sections.clear();
        sectionIndex.clear();
    }

    QString fileName;
    FileStamp stamp;
    bool loaded = false;
    bool parsed = false;
    FileState state = FileState::Missing;
    Encoding encoding = Encoding::Ansi;
    QByteArray raw;     // the file's bytes as read
    QString wide;       // a UTF-16 file's text after its byte-order mark
    QByteArray oddTail; // a UTF-16 file's odd last byte, kept last
    QString lineBreak;
    std::vector<Section> sections;
    NameIndex sectionIndex;
    qsizetype headerScan = 0; // where the search for the next header goes on
    bool headersDone = false;
    std::vector<StagedWrite> staged;
};

namespace {

// What a read gives for a stored value or the caller's default: one matching
// pair of quotes removed and the text cut to fit the terminal's buffer. The
// closing quote is dropped only when the whole value fits, exactly as the
// private-profile functions do.
QString copyEntry(QString value)
{
    const bool quoted = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
                        && value.back() == value.front();
    if (!quoted) {
        value.truncate(MaxValueLength);
        return value;
    }
    QStringView inner = QStringView(value).sliced(1);
    QString result = inner.first(std::min(inner.size(), MaxValueLength)).toString();
    if (ReadBuffer >= inner.size())
        result.chop(1);
    return result;
}

// Trailing spaces of a default are dropped, but never its first character.
QString defaultText(QStringView value)
{
    value = untilNul(value);
    qsizetype size = value.size();
    while (size > 1 && value[size - 1] == u' ')
        --size;
    return value.first(size).toString();
}

} // namespace

TIniFile::TIniFile(const QString &fileName)
    : d(std::make_unique<Private>(fileName))
{
}

TIniFile::~TIniFile() = default;

QString TIniFile::FileName() const
{
    return d->fileName;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    std::optional<QString> value = d->lookup(section, key);
    return copyEntry(value ? std::move(*value) : defaultText(defaultValue));
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    StageString(section, key, value);
    UpdateFile();
}

void TIniFile::StageString(const QString &section, const QString &key, const QString &value)
{
    d->stage({section, key, value});
}

void TIniFile::UpdateFile()
{
    d->commit();
}
