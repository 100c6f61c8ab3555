#pragma once

// The text of an INI file as the engine sees it: blanks, line breaks, names
// folded for comparison, and the two kinds of file text (8-bit and UTF-16)
// behind one interface that the parser is written against.

#include "Windows1252.h"

#include <QChar>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VELMO_INI_SSE2 1
#endif

namespace Ini {

// The terminal's INI class reads every value into a buffer of 2048 characters.
inline constexpr qsizetype ReadBuffer = 2048;
inline constexpr qsizetype MaxValueLength = ReadBuffer - 1;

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

// Names match the way Windows compares them: character by character through
// the Unicode upper-case mapping, so "ção" finds "ÇÃO" but "ß" never equals "SS".
inline char16_t foldUnit(char16_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
    return QChar(c).toUpper().unicode();
}

// Every byte of 8-bit text folded, looked up rather than computed: names are
// compared unit by unit on every read.
inline const std::array<char16_t, 256> AnsiFolded = [] {
    std::array<char16_t, 256> folded{};
    for (int byte = 0; byte < 256; ++byte)
        folded[size_t(byte)] = foldUnit(Windows1252::toUnicode(static_cast<uchar>(byte)));
    return folded;
}();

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
        units.resize(name.size());
        char16_t *out = units.data();
        for (const QChar c : name) {
            const char16_t f = foldUnit(c.unicode());
            *out++ = f;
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

// The text of a file as the parser sees it: the bytes of an 8-bit file
// (AnsiUnits) or the UTF-16 code units of a Unicode one (WideUnits). Every
// character that gives the file its structure is ASCII, so the parser scans raw
// units and decodes only the values it returns.
struct AnsiUnits
{
    const char *data;
    qsizetype size;

    char16_t at(qsizetype i) const { return static_cast<uchar>(data[i]); }

    char16_t folded(qsizetype i) const { return AnsiFolded[static_cast<uchar>(data[i])]; }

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
        for (qsizetype i = from; i < to; ++i) {
            // Only 0x80-0x9F differ from Latin-1.
            const uchar byte = static_cast<uchar>(data[i]);
            *out++ = QChar((byte & 0xE0) == 0x80 ? Windows1252::toUnicode(byte) : char16_t(byte));
        }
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

// A stretch [from, to) of a file's text or of a caller's name.
struct Span
{
    qsizetype from = 0;
    qsizetype to = 0;
};

enum class Trim { BothEnds, FrontOnly };

// The one blank-trimming rule of the engine, for file text and callers' text.
template <typename Units> Span trimBlanks(const Units &units, qsizetype from, qsizetype to, Trim trim = Trim::BothEnds)
{
    while (from < to && isBlank(units.at(from)))
        ++from;
    while (trim == Trim::BothEnds && to > from && isBlank(units.at(to - 1)))
        --to;
    return { from, to };
}

inline QStringView trimmed(QStringView s, Trim trim = Trim::BothEnds)
{
    const Span kept = trimBlanks(WideUnits{ s.utf16(), s.size() }, 0, s.size(), trim);
    return s.sliced(kept.from, kept.to - kept.from);
}

// The private-profile functions take C strings: a name or value ends at its
// first NUL.
inline QStringView untilNul(QStringView s)
{
    // Names and values are short: a plain loop beats a library search.
    const char16_t *units = s.utf16();
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (units[i] == 0)
            return s.first(i);
    }
    return s;
}

// Where the line containing `from` ends, before its line break.
template <typename Units> qsizetype lineEnd(const Units &units, qsizetype from)
{
    while (from < units.size && !isLineBreak(units.at(from)))
        ++from;
    return from;
}

#ifdef VELMO_INI_SSE2
// The bits of the 16 bytes at `p` that are CR or LF.
inline unsigned lineBreakBits(const char *p)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i breaks
        = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
    return static_cast<unsigned>(_mm_movemask_epi8(breaks));
}

inline int lowestBit(unsigned bits)
{
#if defined(__GNUC__)
    return __builtin_ctz(bits);
#else
    unsigned long index;
    _BitScanForward(&index, bits);
    return int(index);
#endif
}

inline int lowestBit(quint64 bits)
{
#if defined(__GNUC__)
    return __builtin_ctzll(bits);
#else
    unsigned long index;
    _BitScanForward64(&index, bits);
    return int(index);
#endif
}

// The line breaks among the 64 bytes at `p`, one bit each: a CR LF pair
// counts once, at its LF; a CR in the last byte counts as a break of its own.
inline quint64 lineBreakBits64(const char *p)
{
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const auto bits = [&](int i, __m128i unit) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * i));
        return quint64(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, unit)))) << (16 * i);
    };
    const quint64 crs = bits(0, cr) | bits(1, cr) | bits(2, cr) | bits(3, cr);
    const quint64 lfs = bits(0, lf) | bits(1, lf) | bits(2, lf) | bits(3, lf);
    return lfs | (crs & ~(lfs >> 1));
}

// 8-bit text is searched 16 bytes at a time: foreign lines make most of a
// large file, and each is passed on every load.
inline qsizetype lineEnd(const AnsiUnits &units, qsizetype from)
{
    while (from + 16 <= units.size) {
        if (const unsigned bits = lineBreakBits(units.data + from))
            return from + lowestBit(bits);
        from += 16;
    }
    while (from < units.size && !isLineBreak(units.at(from)))
        ++from;
    return from;
}
#endif

// A CR LF pair is one line break; so is a lone CR or LF.
template <typename Units> qsizetype afterLineBreak(const Units &units, qsizetype end)
{
    if (end >= units.size)
        return end;
    if (units.at(end) == u'\r' && end + 1 < units.size && units.at(end + 1) == u'\n')
        return end + 2;
    return end + 1;
}

// A name in the file: trimmed, then cut at its first NUL.
template <typename Units> Span nameSpan(const Units &units, qsizetype from, qsizetype to)
{
    const Span name = trimBlanks(units, from, to);
    const qsizetype nul = units.indexOf(u'\0', name.from, name.to);
    return { name.from, nul < 0 ? name.to : nul };
}

template <typename Units> uint32_t hashOf(const Units &units, Span name)
{
    NameHash h;
    for (qsizetype i = name.from; i < name.to; ++i)
        h.add(units.folded(i));
    return h.value;
}

template <typename Units> bool equals(const Units &units, Span name, const FoldedName &wanted)
{
    if (name.to - name.from != wanted.units.size())
        return false;
    for (qsizetype i = 0; i < wanted.units.size(); ++i)
        if (units.folded(name.from + i) != wanted.units[i])
            return false;
    return true;
}

template <typename Units> bool equals(const Units &units, Span a, Span b)
{
    if (a.to - a.from != b.to - b.from)
        return false;
    for (qsizetype i = 0; i < a.to - a.from; ++i)
        if (units.folded(a.from + i) != units.folded(b.from + i))
            return false;
    return true;
}

} // namespace Ini
