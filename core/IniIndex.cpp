#include "IniIndex.h"

#include "Windows1252.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace Ini {

namespace {

// Lookups that go through the lines not yet indexed before a section's keys
// get a hash index: a few reads in a huge section stay cheap, many stay linear.
constexpr int SearchesBeforeIndexing = 64;

// What SectionKeys::firsts notes for a line whose name starts with each
// byte of 8-bit text, looked up rather than folded on every line: firstOf
// the byte folded, and EmptyName for '=' (a name ends there).
const FirstUnit *ansiFirsts()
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
// section is foreign lines, each passed on every load. Returns, with `pos`
// at its start, at the first line it leaves to scanKeys: one with a blank
// before its name, one whose name starts as the wanted one does, or one
// that does not end within the whole blocks of 64 bytes before `to`.
void notePlainLines(SectionKeys &keys, const AnsiUnits &units, qsizetype to, FirstUnit first, qsizetype &pos)
{
    // Lines are gathered on the stack and appended a batch at a time, so
    // that noting one is two plain stores.
    constexpr int Batch = 1024;
    qsizetype starts[Batch];
    FirstUnit firsts[Batch];
    int count = 0;
    const char *data = units.data;
    const FirstUnit *folds = ansiFirsts();
    // Every line that ends in a block wholly before `to` starts before it.
    const qsizetype lastBlock = std::min(units.size, to) - 64;
    qsizetype lastEnd = -1; // the line break of the last line noted here
    pos = [&](qsizetype lineStart) {
        for (qsizetype block = lineStart; block <= lastBlock; block += 64) {
            if (count > Batch - 64) {
                keys.starts.insert(keys.starts.end(), starts, starts + count);
                keys.firsts.insert(keys.firsts.end(), firsts, firsts + count);
                count = 0;
            }
            for (quint64 bits = lineBreakBits64(data + block); bits; bits &= bits - 1) {
                const qsizetype end = block + lowestBit(bits);
                const uchar c = uchar(data[lineStart]);
                const FirstUnit lineFirst = folds[c];
                if (c <= 0x20 || lineFirst == first) [[unlikely]] {
                    // An empty line (a CR LF pair ends at its LF) is passed.
                    if (end == lineStart || c == '\r') {
                        lineStart = end + 1;
                        continue;
                    }
                    if (isBlank(c) || lineFirst == first)
                        return lineStart;
                }
                starts[count] = lineStart;
                firsts[count] = lineFirst;
                ++count;
                lastEnd = end;
                lineStart = end + 1;
            }
        }
        return lineStart;
    }(pos);
    keys.starts.insert(keys.starts.end(), starts, starts + count);
    keys.firsts.insert(keys.firsts.end(), firsts, firsts + count);
    if (lastEnd >= 0)
        keys.insertAt = afterLineBreak(units, lastEnd);
}
#endif

// Whether the line at `start` is named `wanted`; parses it into `line`
// when it may be. Most lines whose name starts as the wanted one does
// differ within a few units, and are told apart before any parse.
template <typename Units> bool isNamed(const Units &units, qsizetype start, const FoldedName &wanted, KeyLine &line)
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

template <typename Units> void indexLine(SectionKeys &keys, const Units &units, size_t id)
{
    const Span name = parseLine(units, keys.starts[id]).name;
    keys.lineIndex.insertFirst(hashOf(units, name), int(id),
        [&](int other) { return equals(units, parseLine(units, keys.starts[size_t(other)]).name, name); });
}

// Finds further lines of the section until one named `wanted` is found;
// returns it or None. Every line passed is noted with the first unit of
// its name; only a line whose name starts as the wanted one does is parsed.
template <typename Units> int scanKeys(Section &section, const Units &units, const FoldedName &wanted, KeyLine &named)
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
                indexLine(keys, units, id);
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

} // namespace
void Index::load(QByteArray bytes)
{
    m_raw = std::move(bytes);
    m_wide.clear();
    m_oddTail.clear();
    m_encoding = m_raw.startsWith(Utf16LeBom) ? Encoding::Utf16Le : Encoding::Ansi;
    if (m_encoding == Encoding::Utf16Le) {
        const qsizetype units = (m_raw.size() - Utf16LeBom.size()) / 2;
        m_wide.resize(units);
        qFromLittleEndian<char16_t>(m_raw.constData() + Utf16LeBom.size(), units, m_wide.data());
        m_oddTail = m_raw.sliced(Utf16LeBom.size() + 2 * units);
    }
    m_sections.clear();
    m_sectionIndex.clear();
    m_lastSectionValid = false;
    m_headerScan = 0;
    m_headersDone = false;
    m_lineBreak = withUnits([](const auto &units) {
        const qsizetype firstEnd = lineEnd(units, 0);
        if (firstEnd >= units.size)
            return u"\r\n"_s;
        return units.at(firstEnd) == u'\n'                    ? u"\n"_s
            : afterLineBreak(units, firstEnd) == firstEnd + 2 ? u"\r\n"_s
                                                              : u"\r"_s;
    });
    m_sections.reserve(8);
    m_sections.emplace_back(); // the lines before the first header
    m_sectionIndex.insertFirst(NameHash().value, 0, [](int) { return false; });
}

// Finds the next section header; at the end of the file, closes the last
// section and returns false.
template <typename Units> bool Index::discoverSection(const Units &units)
{
    qsizetype pos = m_headerScan;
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
            m_headerScan = end;
            m_sections.back().bodyTo = lineStart;
            const int id = int(m_sections.size());
            Section &section = m_sections.emplace_back();
            section.name = nameSpan(units, pos + 1, close);
            section.bodyFrom = afterLineBreak(units, end);
            const Span name = section.name;
            m_sectionIndex.insertFirst(hashOf(units, name), id,
                [&](int other) { return equals(units, m_sections[size_t(other)].name, name); });
            return true;
        }
        pos = end;
    }
    m_headerScan = units.size;
    m_headersDone = true;
    m_sections.back().bodyTo = units.size;
    return false;
}

Section *Index::findSection(const FoldedName &wanted)
{
    const int id = withUnits([&](const auto &units) {
        auto same = [&](int i) {
            const Section &section = m_sections[size_t(i)];
            return section.isNew() ? wanted.equals(section.keys->newName) : equals(units, section.name, wanted);
        };
        int found = m_sectionIndex.find(wanted.hash, same);
        while (found == NameIndex::None && discoverSection(units)) {
            const int last = int(m_sections.size()) - 1;
            if (m_sectionIndex.find(wanted.hash, same) == last)
                found = last;
        }
        // The section ends where the next header starts.
        if (found == int(m_sections.size()) - 1 && !m_headersDone)
            discoverSection(units);
        return found;
    });
    return id == NameIndex::None ? nullptr : &m_sections[size_t(id)];
}

Section *Index::sectionOf(const QString &sectionName)
{
    if (m_lastSectionValid && sectionName == m_lastSectionName)
        return m_lastSection < 0 ? nullptr : &m_sections[size_t(m_lastSection)];
    Section *section = findSection(FoldedName(trimmed(untilNul(sectionName))));
    m_lastSectionName = sectionName;
    m_lastSection = section ? int(section - m_sections.data()) : -1;
    m_lastSectionValid = true;
    return section;
}

Section &Index::sectionToWrite(QStringView trimmedName)
{
    const FoldedName wanted(trimmedName);
    Section *section = findSection(wanted);
    // A new section, or one found further on, changes what a read finds.
    m_lastSectionValid = false;
    if (section)
        return *section;
    const int id = int(m_sections.size());
    Section &created = m_sections.emplace_back();
    SectionKeys &keys = keysOf(created);
    keys.newName = trimmedName.toString();
    keys.isNew = true;
    m_sectionIndex.insertFirst(wanted.hash, id, [](int) { return false; });
    return created;
}

SectionKeys &Index::keysOf(Section &section)
{
    if (!section.keys) {
        section.keys = std::make_unique<SectionKeys>();
        section.keys->scanned = section.keys->insertAt = section.bodyFrom;
    }
    return *section.keys;
}

FoundKey Index::findKey(Section &section, const FoldedName &wanted)
{
    SectionKeys &keys = keysOf(section);
    return withUnits([&](const auto &units) {
        KeyLine candidate;
        auto named = [&](size_t id) { return isNamed(units, keys.starts[id], wanted, candidate); };
        if (keys.indexed < keys.starts.size() && ++keys.searches > SearchesBeforeIndexing) {
            for (size_t id = keys.indexed; id < keys.starts.size(); ++id)
                indexLine(keys, units, id);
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

std::optional<QString> Index::fileValue(const KeyLine &line) const
{
    if (line.valueFrom < 0)
        return std::nullopt;
    return withUnits([&](const auto &units) {
        const qsizetype nul = units.indexOf(u'\0', line.valueFrom, line.valueTo);
        return units.decode(line.valueFrom, nul < 0 ? line.valueTo : nul);
    });
}

bool Index::hasChanges() const
{
    for (const Section &section : m_sections) {
        if (!section.keys)
            continue;
        if (section.isNew() || !section.keys->added.empty() || !section.keys->values.empty())
            return true;
    }
    return false;
}

} // namespace Ini
