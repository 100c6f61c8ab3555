#include "IniFile.h"

#include "FileReplace.h"
#include "FileStamp.h"
#include "FileWriteError.h"
#include "IniChecks.h"
#include "IniText.h"
#include "NameIndex.h"
#include "VelmoError.h"
#include "Windows1252.h"

#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

// The engine: finds sections and keys as lookups need them, stages writes and
// renders the new file. IniText.h holds the text rules it parses by,
// NameIndex.h its hash index, IniChecks.cpp what a write may hold and
// FileStamp.cpp how a file's version is told.

using namespace Ini;

namespace {

const QByteArray Utf16LeBom("\xFF\xFE", 2);

// Lookups that go through the lines not yet indexed before a section's keys
// get a hash index: a few reads in a huge section stay cheap, many stay linear.
constexpr int SearchesBeforeIndexing = 64;

} // namespace

class TIniFile::Private
{
public:
    // A line of a section, parsed again from the file when it is needed.
    struct KeyLine
    {
        qsizetype start = 0; // first unit of the physical line
        qsizetype end = 0; // where its line break starts
        Span name;
        qsizetype valueFrom = -1; // -1: the line has no '='
        qsizetype valueTo = -1;
    };

    template <typename Units> static KeyLine parseLine(const Units &units, qsizetype start)
    {
        KeyLine line;
        line.start = start;
        line.end = lineEnd(units, start);
        const auto [from, to] = trimBlanks(units, start, line.end);
        const qsizetype equalsSign = units.indexOf(u'=', from, to);
        if (equalsSign < 0) {
            line.name = nameSpan(units, from, to);
            return line;
        }
        line.name = nameSpan(units, from, equalsSign);
        line.valueFrom = trimBlanks(units, equalsSign + 1, to, Trim::FrontOnly).from;
        line.valueTo = to;
        return line;
    }

    struct NewKey
    {
        QString name;
        QString value;
    };

    // The first unit of a name, folded and cut to a byte: units that share a
    // byte are told apart by the names themselves. A type of its own, not a
    // char type, so that noting one cannot alias anything else.
    enum class FirstUnit : uchar {};
    static constexpr FirstUnit EmptyName{ 0 }; // no name: the line starts with '=' or NUL

    // The keys of a section, made when the section is first used.
    //
    // Lines are found as lookups need them, and each is noted with the first
    // unit of its name, folded: a lookup compares only the lines whose name
    // starts as the wanted one does, parsing none of the others. Only after
    // SearchesBeforeIndexing lookups is a hash index of the names built.
    struct SectionKeys
    {
        QString newName; // a section this object adds
        bool isNew = false;
        qsizetype scanned = 0; // where the search for further lines goes on
        qsizetype insertAt = 0; // after the last line that is not blank, once all are scanned
        std::vector<qsizetype> starts; // the lines that are not blank, in order
        std::vector<FirstUnit> firsts; // each one's first name unit, folded (EmptyName: no name)
        size_t indexed = 0; // starts[0, indexed) are in `keys`
        bool indexing = false; // every line found from now on goes into `keys`
        int searches = 0; // lookups that went through the lines not indexed
        NameIndex lineIndex; // first line of each name
        std::map<int, QString> values; // staged values of existing lines
        std::vector<NewKey> added;
        NameIndex addedIndex; // index into added
    };

    static FirstUnit firstOf(char16_t folded) { return static_cast<FirstUnit>(folded); }
    static FirstUnit firstOf(const FoldedName &name)
    {
        return name.units.isEmpty() ? EmptyName : firstOf(name.units[0]);
    }

    // A header and the lines up to the next one; the first section holds the
    // lines before the first header.
    struct Section
    {
        Span name; // in the file
        qsizetype bodyFrom = 0; // first line after the header
        qsizetype bodyTo = 0; // start of the next header, or the end
        std::unique_ptr<SectionKeys> keys;

        bool isNew() const { return keys && keys->isNew; }
    };

    static SectionKeys &keysOf(Section &section)
    {
        if (!section.keys) {
            section.keys = std::make_unique<SectionKeys>();
            section.keys->scanned = section.keys->insertAt = section.bodyFrom;
        }
        return *section.keys;
    }

    // Where findKey found a key: a line of the file, a key added by a staged
    // write, or nowhere.
    struct FoundKey
    {
        enum class Where { Nowhere, FileLine, Added } where = Where::Nowhere;
        int index = -1; // into SectionKeys::starts or SectionKeys::added
        KeyLine line = {}; // a file line as parsed to compare its name

        static FoundKey fileLine(int id, const KeyLine &line) { return { Where::FileLine, id, line }; }
        static FoundKey added(int id) { return { Where::Added, id, {} }; }
    };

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

    template <typename F> decltype(auto) withUnits(F &&f)
    {
        if (encoding == Encoding::Utf16Le)
            return f(WideUnits{ reinterpret_cast<const char16_t *>(wide.constData()), wide.size() });
        return f(AnsiUnits{ raw.constData(), raw.size() });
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
        lastSectionValid = false;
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
    template <typename Units> void parse(const Units &units)
    {
        parsed = true;
        lineBreak = u"\r\n"_s;
        const qsizetype firstEnd = lineEnd(units, 0);
        if (firstEnd < units.size)
            lineBreak = units.at(firstEnd) == u'\n'               ? u"\n"_s
                : afterLineBreak(units, firstEnd) == firstEnd + 2 ? u"\r\n"_s
                                                                  : u"\r"_s;
        headerScan = 0;
        headersDone = false;
        sections.reserve(8);
        sections.emplace_back(); // the lines before the first header
        sectionIndex.insertFirst(NameHash().value, 0, [](int) { return false; });
    }

    // Finds the next section header; at the end of the file, closes the last
    // section and returns false.
    template <typename Units> bool discoverSection(const Units &units)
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

    // What SectionKeys::firsts notes for a line whose name starts with each
    // byte of 8-bit text, looked up rather than folded on every line: firstOf
    // the byte folded, and EmptyName for '=' (a name ends there).
    static const FirstUnit *ansiFirsts()
    {
        static const auto table = [] {
            std::array<FirstUnit, 256> t{};
            for (int b = 0; b < 256; ++b)
                t[size_t(b)] = firstOf(foldUnit(Windows1252::toUnicode(uchar(b))));
            t[uchar('=')] = EmptyName;
            return t;
        }();
        return table.data();
    }

#ifdef VELMO_INI_SSE2
    // Notes the lines of 8-bit text from `pos` on as scanKeys does, taking
    // them from the line-break bits of 64 bytes at a time: most of a large
    // section is foreign lines, each passed on every load. Returns at `to`
    // or, with `pos` at its start, at the first line it leaves to scanKeys:
    // one with a blank before its name, one whose name starts as the wanted
    // one does, or one in the last 64 bytes of the text.
    static void notePlainLines(SectionKeys &keys, const AnsiUnits &units, qsizetype to, FirstUnit first, qsizetype &pos)
    {
        // Locals, not members: a line noted is a store the compiler could not
        // otherwise tell from them.
        const char *data = units.data;
        const qsizetype size = units.size;
        const FirstUnit *folds = ansiFirsts();
        qsizetype lineStart = pos;
        qsizetype lastEnd = -1; // the line break of the last line noted here
        for (qsizetype block = pos; block + 64 <= size && lineStart < to; block += 64) {
            for (quint64 bits = lineBreakBits64(data + block); bits; bits &= bits - 1) {
                const qsizetype end = block + lowestBit(bits);
                if (end < lineStart)
                    continue;
                const uchar c = uchar(data[lineStart]);
                // Not an empty line (a CR LF pair ends at its LF).
                if (end > lineStart && c != '\r') {
                    if (lineStart >= to)
                        break;
                    const FirstUnit lineFirst = folds[c];
                    if ((c <= 0x20 && isBlank(c)) || lineFirst == first) {
                        pos = lineStart;
                        if (lastEnd >= 0)
                            keys.insertAt = afterLineBreak(units, lastEnd);
                        return;
                    }
                    keys.starts.push_back(lineStart);
                    keys.firsts.push_back(lineFirst);
                    lastEnd = end;
                }
                lineStart = end + 1;
            }
        }
        pos = std::min(lineStart, to);
        if (lastEnd >= 0)
            keys.insertAt = afterLineBreak(units, lastEnd);
    }
#endif

    // Finds further lines of the section until one named `wanted` is found;
    // returns it or None. Every line passed is noted with the first unit of
    // its name; only a line whose name starts as the wanted one does is parsed.
    template <typename Units>
    int scanKeys(Section &section, const Units &units, const FoldedName &wanted, KeyLine &named)
    {
        SectionKeys &keys = *section.keys;
        const FirstUnit first = firstOf(wanted);
        const qsizetype to = section.bodyTo;
        qsizetype pos = keys.scanned;
        if (keys.starts.empty() && pos < to) {
            // About one line in 24 units: foreign lines are short.
            const size_t expected = size_t((to - pos) / 24 + 8);
            keys.starts.reserve(expected);
            keys.firsts.reserve(expected);
        }
        [[maybe_unused]] const FirstUnit *folds = nullptr;
        if constexpr (std::is_same_v<Units, AnsiUnits>)
            folds = ansiFirsts();
        while (pos < to) {
#ifdef VELMO_INI_SSE2
            if constexpr (std::is_same_v<Units, AnsiUnits>) {
                // Once indexing, every line found goes into the index too.
                if (!keys.indexing) {
                    notePlainLines(keys, units, to, first, pos);
                    if (pos >= to)
                        break;
                }
            }
#endif
            qsizetype from = pos;
            char16_t c = units.at(from);
            while (isBlank(c) && !isLineBreak(c) && ++from < to)
                c = units.at(from);
            const qsizetype end = from < to ? lineEnd(units, from) : to;
            // A CR LF pair is one line break.
            const qsizetype next = end >= units.size
                ? end
                : end + 1 + (units.at(end) == u'\r' && end + 1 < units.size && units.at(end + 1) == u'\n');
            if (from < end) {
                // A name ends at '=' or NUL; a line starting with either has none.
                FirstUnit lineFirst;
                if constexpr (std::is_same_v<Units, AnsiUnits>)
                    lineFirst = folds[uchar(c)];
                else
                    lineFirst = c == u'=' ? EmptyName : firstOf(foldUnit(c));
                keys.starts.push_back(pos);
                keys.firsts.push_back(lineFirst);
                keys.insertAt = next;
                if (keys.indexing) {
                    const size_t id = keys.starts.size() - 1;
                    index(keys, units, id);
                    keys.indexed = id + 1;
                }
                if (lineFirst == first && isNamed(units, pos, wanted, named)) {
                    keys.scanned = next;
                    return int(keys.starts.size()) - 1;
                }
            }
            pos = next;
        }
        keys.scanned = pos;
        return NameIndex::None;
    }

    // Whether the line at `start` is named `wanted`; parses it into `line`
    // when it may be. Most lines whose name starts as the wanted one does
    // differ within a few units, and are told apart before any parse.
    template <typename Units>
    static bool isNamed(const Units &units, qsizetype start, const FoldedName &wanted, KeyLine &line)
    {
        const qsizetype n = wanted.units.size();
        const bool compared = n > 0 && !isBlank(units.at(start)) && start + n <= units.size;
        if (compared) {
            for (qsizetype i = 0; i < n; ++i) {
                if (units.folded(start + i) != wanted.units[i])
                    return false;
            }
        }
        line = parseLine(units, start);
        // A name that starts where the line does was compared just now.
        if (compared && line.name.from == start)
            return line.name.to - start == n;
        return equals(units, line.name, wanted);
    }

    template <typename Units> void index(SectionKeys &keys, const Units &units, size_t id)
    {
        const Span name = parseLine(units, keys.starts[id]).name;
        keys.lineIndex.insertFirst(hashOf(units, name), int(id),
            [&](int other) { return equals(units, parseLine(units, keys.starts[size_t(other)]).name, name); });
    }

    Section *findSection(const FoldedName &wanted)
    {
        const int id = withUnits([&](const auto &units) {
            auto same = [&](int i) {
                const Section &section = sections[size_t(i)];
                return section.isNew() ? wanted.equals(section.keys->newName) : equals(units, section.name, wanted);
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

    FoundKey findKey(Section &section, const FoldedName &wanted)
    {
        SectionKeys &keys = keysOf(section);
        return withUnits([&](const auto &units) {
            KeyLine candidate;
            auto named = [&](size_t id) { return isNamed(units, keys.starts[id], wanted, candidate); };
            if (keys.indexed < keys.starts.size() && ++keys.searches > SearchesBeforeIndexing) {
                for (size_t id = keys.indexed; id < keys.starts.size(); ++id)
                    index(keys, units, id);
                keys.indexed = keys.starts.size();
                keys.indexing = true;
            }
            int id = keys.lineIndex.find(wanted.hash, [&](int i) { return named(size_t(i)); });
            if (id != NameIndex::None)
                return FoundKey::fileLine(id, candidate);
            // The lines found so far whose name starts as the wanted one does.
            const int first = int(firstOf(wanted));
            const auto *firsts = reinterpret_cast<const uchar *>(keys.firsts.data());
            const size_t count = keys.firsts.size();
            for (size_t i = keys.indexed; i < count; ++i) {
                const void *hit = std::memchr(firsts + i, first, count - i);
                if (!hit)
                    break;
                i = size_t(static_cast<const uchar *>(hit) - firsts);
                if (named(i))
                    return FoundKey::fileLine(int(i), candidate);
            }
            id = scanKeys(section, units, wanted, candidate);
            if (id != NameIndex::None)
                return FoundKey::fileLine(id, candidate);
            const int added
                = keys.addedIndex.find(wanted.hash, [&](int i) { return wanted.equals(keys.added[size_t(i)].name); });
            return added == NameIndex::None ? FoundKey{} : FoundKey::added(added);
        });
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

    // The section a read names, from the last read when it names the same one:
    // a caller reads the keys of one section one after the other.
    Section *sectionOf(const QString &sectionName)
    {
        if (lastSectionValid && sectionName == lastSectionName)
            return lastSection < 0 ? nullptr : &sections[size_t(lastSection)];
        Section *section = findSection(FoldedName(trimmed(untilNul(sectionName))));
        lastSectionName = sectionName;
        lastSection = section ? int(section - sections.data()) : -1;
        lastSectionValid = true;
        return section;
    }

    std::optional<QString> lookup(const QString &sectionName, QStringView keyName)
    {
        ensureLoaded();
        Section *section = sectionOf(sectionName);
        if (!section)
            return std::nullopt;
        const FoundKey key = findKey(*section, FoldedName(trimmed(untilNul(keyName))));
        const SectionKeys &keys = *section->keys;
        switch (key.where) {
        case FoundKey::Where::Nowhere:
            return std::nullopt;
        case FoundKey::Where::Added:
            return keys.added[size_t(key.index)].value;
        case FoundKey::Where::FileLine:
            break;
        }
        const auto pending = keys.values.find(key.index);
        if (pending != keys.values.end())
            return pending->second;
        return fileValue(key.line);
    }

    void stage(const StagedWrite &write)
    {
        ensureLoaded();
        checkWrite(write.section, write.key, write.value, encoding == Encoding::Ansi, fileName);
        const QStringView sectionName = trimmed(write.section);
        const QStringView keyName = trimmed(write.key);
        const QString stored = trimmed(write.value, Trim::FrontOnly).toString();

        const FoldedName foldedSection(sectionName);
        Section *section = findSection(foldedSection);
        // A new section, or one found further on, changes what a read finds.
        lastSectionValid = false;
        if (!section) {
            const int id = int(sections.size());
            section = &sections.emplace_back();
            SectionKeys &created = keysOf(*section);
            created.newName = sectionName.toString();
            created.isNew = true;
            sectionIndex.insertFirst(foldedSection.hash, id, [](int) { return false; });
        }
        const FoldedName foldedKey(keyName);
        const FoundKey key = findKey(*section, foldedKey);
        SectionKeys &keys = *section->keys;
        // A line written at the very start of an 8-bit file must not begin
        // with the bytes FF FE: the file would then be read as UTF-16.
        if (encoding == Encoding::Ansi && section == &sections.front()) {
            bool startsWithBom = false;
            if (key.where == FoundKey::Where::Nowhere)
                startsWithBom = keys.insertAt == 0 && keys.added.empty() && keyName.startsWith(u"\u00FF\u00FE");
            else if (key.where == FoundKey::Where::FileLine) {
                const KeyLine &first = key.line;
                startsWithBom = first.start == 0 && fileValue(first) != stored && first.name.to - first.name.from >= 2
                    && raw.sliced(first.name.from).startsWith("\xFF\xFE");
            }
            if (startsWithBom)
                refuse(u"O nome da chave \"%2\" da seção \"%1\" começa com \"ÿþ\", que no início do arquivo \"%3\" "
                       "o faria ser lido como texto UTF-16."_s,
                    write.section, write.key, fileName);
        }
        switch (key.where) {
        case FoundKey::Where::Nowhere:
            keys.addedIndex.insertFirst(foldedKey.hash, int(keys.added.size()), [](int) { return false; });
            keys.added.push_back({ keyName.toString(), stored });
            break;
        case FoundKey::Where::Added:
            keys.added[size_t(key.index)].value = stored;
            break;
        case FoundKey::Where::FileLine:
            if (fileValue(key.line) == stored)
                keys.values.erase(key.index); // a value the file already holds stays as it is written there
            else
                keys.values[key.index] = stored;
            break;
        }
        staged.push_back(write);
    }

    // The file's new content: untouched stretches copied as they are, written
    // lines in between.
    template <typename Units, typename Sink> void renderInto(const Units &units, Sink &sink)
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
        for (const Section &section : sections) {
            if (!section.keys || section.isNew())
                continue;
            const SectionKeys &keys = *section.keys;
            for (const auto &[id, value] : keys.values) {
                const KeyLine line = parseLine(units, keys.starts[size_t(id)]);
                copyTo(line.start);
                sink.appendRaw(line.name.from, line.name.to);
                sink.append(u'=' + value);
                copied = line.end;
            }
            if (!keys.added.empty()) {
                copyTo(keys.insertAt);
                startLine();
                for (const NewKey &key : keys.added)
                    sink.append(key.name + u'=' + key.value + lineBreak);
            }
        }
        copyTo(units.size);
        for (const Section &section : sections) {
            if (!section.isNew())
                continue;
            startLine();
            sink.append(u'[' + section.keys->newName + u']' + lineBreak);
            for (const NewKey &key : section.keys->added)
                sink.append(key.name + u'=' + key.value + lineBreak);
        }
    }

    bool hasChanges() const
    {
        for (const Section &section : sections) {
            if (!section.keys)
                continue;
            if (section.isNew() || !section.keys->added.empty() || !section.keys->values.empty())
                return true;
        }
        return false;
    }

    // Renders the new content: untouched stretches straight from the bytes
    // as read, written lines encoded as the file is.
    class ContentSink
    {
    public:
        ContentSink(QByteArray &out, const Private &ini)
            : m_out(out)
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
            const qsizetype at = m_out.size();
            if (m_ini.encoding == Encoding::Ansi) {
                m_out.resize(at + text.size());
                for (qsizetype i = 0; i < text.size(); ++i)
                    m_out[at + i] = static_cast<char>(Windows1252::fromUnicode(text[i].unicode()));
            } else {
                m_out.resize(at + 2 * text.size());
                qToLittleEndian<char16_t>(text.constData(), text.size(), m_out.data() + at);
            }
            m_last = text.back().unicode();
        }

        bool empty() const { return m_out.size() == m_start; }
        bool endsWithLineBreak() const { return isLineBreak(m_last); }
        void write(const char *data, qsizetype size) { m_out.append(data, size); }
        void begin() { m_start = m_out.size(); }

    private:
        QByteArray &m_out;
        const Private &m_ini;
        qsizetype m_start = 0;
        char16_t m_last = 0;
    };

    // The file is there but cannot be read, so the staged writes cannot be
    // merged into it.
    [[noreturn]] void unreadableError() const
    {
        throw FileWriteError(fileName,
            QFileInfo(fileName).isFile() ? FileWriteError::Cause::AccessDenied : FileWriteError::Cause::NotAFile);
    }

    TIniFile::Written commit()
    {
        ensureLoaded();
        if (staged.empty())
            return TIniFile::Written::Nothing;
        if (state == FileState::Unreadable)
            unreadableError();
        // The snapshot may be old: if the file's size, time stamps or identity
        // changed since it was read, apply the staged writes to what it holds
        // now, so that nothing another program wrote meanwhile is lost.
        if (FileStamp::of(fileName) != stamp) {
            FileContent current = readFile(fileName);
            if (current.stamp.state == FileState::Unreadable)
                unreadableError();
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
            return TIniFile::Written::Nothing;
        QByteArray content;
        content.reserve(raw.size() + 256);
        ContentSink sink(content, *this);
        if (encoding == Encoding::Utf16Le) {
            sink.write(Utf16LeBom.constData(), Utf16LeBom.size());
            sink.begin();
            renderInto(WideUnits{ reinterpret_cast<const char16_t *>(wide.constData()), wide.size() }, sink);
            sink.write(oddTail.constData(), oddTail.size());
        } else {
            renderInto(AnsiUnits{ raw.constData(), raw.size() }, sink);
        }
        const FileReplace::Method method = FileReplace::replace(fileName, content);
        // Read back lazily: the next use sees the file as written.
        loaded = false;
        parsed = false;
        sections.clear();
        sectionIndex.clear();
        lastSectionValid = false;
        return method == FileReplace::Method::InPlace ? TIniFile::Written::InPlace : TIniFile::Written::Replaced;
    }

    QString fileName;
    FileStamp stamp;
    bool loaded = false;
    bool parsed = false;
    FileState state = FileState::Missing;
    Encoding encoding = Encoding::Ansi;
    QByteArray raw; // the file's bytes as read
    QString wide; // a UTF-16 file's text after its byte-order mark
    QByteArray oddTail; // a UTF-16 file's odd last byte, kept last
    QString lineBreak;
    std::vector<Section> sections;
    NameIndex sectionIndex;
    QString lastSectionName; // as the last read gave it
    int lastSection = -1; // what it named: an index into sections, or -1 for none
    bool lastSectionValid = false;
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
    const bool quoted
        = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front();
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
    d->stage({ section, key, value });
}

TIniFile::Written TIniFile::UpdateFile()
{
    return d->commit();
}
