#pragma once

// The sections and keys of an INI file's text, found as lookups need them,
// and the writes staged on them. TIniFile reads and stages through it;
// IniWriter renders the new content from it. IniText.h holds the text rules
// it parses by, NameIndex.h its hash index.

#include "IniText.h"
#include "NameIndex.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Ini {

// A line of a section, parsed again from the file when it is needed.
struct KeyLine
{
    qsizetype start = 0; // first unit of the physical line
    qsizetype end = 0; // where its line break starts
    Span name;
    qsizetype valueFrom = -1; // -1: the line has no '='
    qsizetype valueTo = -1;
};

template <typename Units> KeyLine parseLine(const Units &units, qsizetype start)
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
inline constexpr FirstUnit EmptyName{ 0 }; // no name: the line starts with '=' or NUL

inline FirstUnit firstOf(char16_t folded)
{
    return static_cast<FirstUnit>(folded);
}

inline FirstUnit firstOf(const FoldedName &name)
{
    return name.units.isEmpty() ? EmptyName : firstOf(name.units[0]);
}

// The keys of a section, made when the section is first used, and the
// writes staged on them.
//
// Lines are found as lookups need them, and each is noted with the first
// unit of its name, folded: a lookup compares only the lines whose name
// starts as the wanted one does, parsing none of the others. Only after a
// number of lookups is a hash index of the names built.
struct SectionKeys
{
    QString newName; // a section this object adds
    bool isNew = false;
    qsizetype scanned = 0; // where the search for further lines goes on
    qsizetype insertAt = 0; // after the last line that is not blank, once all are scanned
    std::vector<qsizetype> starts; // the lines that are not blank, in order
    std::vector<FirstUnit> firsts; // each one's first name unit, folded (EmptyName: no name)
    size_t indexed = 0; // starts[0, indexed) are in lineIndex
    bool indexing = false; // every line found from now on goes into lineIndex
    int searches = 0; // lookups that went through the lines not indexed
    NameIndex lineIndex; // first line of each name
    std::map<int, QString> values; // staged values of existing lines
    std::vector<NewKey> added;
    NameIndex addedIndex; // index into added
};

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

enum class Encoding { Ansi, Utf16Le };

inline const QByteArray Utf16LeBom("\xFF\xFE", 2);

class Index
{
public:
    // Takes a file's bytes and forgets every section found and every write
    // staged. Sections are found as lookups need them, in file order, so
    // that a read stops scanning at the first section of its name; the keys
    // of a section are found the same way.
    void load(QByteArray bytes);

    Encoding encoding() const { return m_encoding; }
    const QByteArray &raw() const { return m_raw; }
    const QString &wide() const { return m_wide; }
    const QByteArray &oddTail() const { return m_oddTail; }
    // The line break of the file's first line; CR LF for a file with one line.
    const QString &lineBreak() const { return m_lineBreak; }
    const std::vector<Section> &sections() const { return m_sections; }

    // Calls f with the file's text as AnsiUnits or WideUnits.
    template <typename F> decltype(auto) withUnits(F &&f) const
    {
        if (m_encoding == Encoding::Utf16Le)
            return f(WideUnits{ reinterpret_cast<const char16_t *>(m_wide.constData()), m_wide.size() });
        return f(AnsiUnits{ m_raw.constData(), m_raw.size() });
    }

    // The section a read names, remembered from the last read when it names
    // the same one: a caller reads the keys of one section after the other.
    Section *sectionOf(const QString &sectionName);
    // The section a write names, added at the end when there is none.
    Section &sectionToWrite(QStringView trimmedName);
    bool isFirst(const Section &section) const { return &section == &m_sections.front(); }

    // The keys of a section, made on first use.
    static SectionKeys &keysOf(Section &section);
    FoundKey findKey(Section &section, const FoldedName &wanted);
    // The stored value of a line as the file holds it (before staged writes).
    std::optional<QString> fileValue(const KeyLine &line) const;

    // Whether a staged write changes what the file holds.
    bool hasChanges() const;

private:
    Section *findSection(const FoldedName &wanted);
    template <typename Units> bool discoverSection(const Units &units);

    Encoding m_encoding = Encoding::Ansi;
    QByteArray m_raw; // the file's bytes as read
    QString m_wide; // a UTF-16 file's text after its byte-order mark
    QByteArray m_oddTail; // a UTF-16 file's odd last byte, kept last
    QString m_lineBreak;
    std::vector<Section> m_sections;
    NameIndex m_sectionIndex;
    QString m_lastSectionName; // as the last read gave it
    int m_lastSection = -1; // what it named: an index into m_sections, or -1 for none
    bool m_lastSectionValid = false;
    qsizetype m_headerScan = 0; // where the search for the next header goes on
    bool m_headersDone = false;
};

} // namespace Ini
