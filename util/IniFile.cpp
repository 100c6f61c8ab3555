#include "IniFile.h"

#include "VelmoError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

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

QString folded(QStringView name)
{
    QString result(name.size(), Qt::Uninitialized);
    QChar *out = result.data();
    for (qsizetype i = 0; i < name.size(); ++i)
        out[i] = QChar(foldUnit(name[i].unicode()));
    return result;
}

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
// structure is ASCII, so the parser scans raw units and decodes only what it
// needs.
struct AnsiUnits
{
    const char *data;
    qsizetype size;

    char16_t at(qsizetype i) const { return static_cast<uchar>(data[i]); }

    qsizetype indexOf(char16_t c, qsizetype from, qsizetype to) const
    {
        if (from >= to)
            return -1;
        const void *hit = std::memchr(data + from, c, static_cast<size_t>(to - from));
        return hit ? static_cast<const char *>(hit) - data : -1;
    }

    QString decode(qsizetype from, qsizetype to) const
    {
        const Windows1252 &codec = Windows1252::instance();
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

    qsizetype indexOf(char16_t c, qsizetype from, qsizetype to) const
    {
        if (from >= to)
            return -1;
        const qsizetype hit = QStringView(data + from, to - from).indexOf(QChar(c));
        return hit < 0 ? -1 : from + hit;
    }

    QString decode(qsizetype from, qsizetype to) const { return QStringView(data + from, to - from).toString(); }
};

// Where the line starting at or containing `from` ends, before its line break.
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

enum class FileState { Missing, Unreadable, Present };

struct FileContent
{
    FileState state = FileState::Missing;
    QByteArray bytes;
};

FileContent readFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return {};
    if (!info.isFile())
        return {FileState::Unreadable, {}};
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {FileState::Unreadable, {}};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {FileState::Unreadable, {}};
    return {FileState::Present, std::move(bytes)};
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
    struct KeyLine
    {
        qsizetype start = 0;      // first unit of the physical line
        qsizetype end = 0;        // where its line break starts
        qsizetype valueFrom = -1; // -1: the line has no '='
        qsizetype valueTo = -1;
        QString name;             // as the file spells it
        std::optional<QString> newValue;
    };

    struct NewKey
    {
        QString name;
        QString value;
    };

    struct Section
    {
        QString name;
        bool isNew = false;
        qsizetype bodyFrom = 0; // first line after the header
        qsizetype bodyTo = 0;   // start of the next header, or the end
        bool indexed = false;
        qsizetype insertAt = 0; // after the last line that is not blank
        std::vector<KeyLine> lines;
        std::vector<NewKey> added;
        // Folded key name -> index into lines (>= 0) or ~index into added (< 0).
        QHash<QString, qsizetype> keys;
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

    template <typename F>
    decltype(auto) withUnits(F &&f)
    {
        if (encoding == Encoding::Utf16Le)
            return f(WideUnits{reinterpret_cast<const char16_t *>(wide.constData()), wide.size()});
        return f(AnsiUnits{raw.constData(), raw.size()});
    }

    void ensureLoaded()
    {
        if (!loaded)
            setContent(readFile(fileName));
    }

    void setContent(FileContent content)
    {
        state = content.state;
        raw = std::move(content.bytes);
        wide.clear();
        oddTail.clear();
        sections.clear();
        sectionIndex.clear();
        staged.clear();
        loaded = true;
        encoding = raw.startsWith(Utf16LeBom) ? Encoding::Utf16Le : Encoding::Ansi;
        if (encoding == Encoding::Utf16Le) {
            const qsizetype units = (raw.size() - Utf16LeBom.size()) / 2;
            wide.resize(units);
            qFromLittleEndian<char16_t>(raw.constData() + Utf16LeBom.size(), units, wide.data());
            oddTail = raw.sliced(Utf16LeBom.size() + 2 * units);
        }
        withUnits([this](const auto &units) { parse(units); });
    }

    // Finds the section headers and the line-break style; keys are indexed per
    // section when the section is first used.
    template <typename Units>
    void parse(const Units &units)
    {
        lineBreak = u"\r\n"_qs;
        const qsizetype firstEnd = lineEnd(units, 0);
        if (firstEnd < units.size)
            lineBreak = units.decode(firstEnd, afterLineBreak(units, firstEnd));

        sections.push_back(Section{}); // the lines before the first header
        qsizetype pos = 0;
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
                sections.back().bodyTo = lineStart;
                Section section;
                section.name = untilNul(trimmed(units.decode(pos + 1, close))).toString();
                section.bodyFrom = afterLineBreak(units, end);
                sections.push_back(std::move(section));
            }
            pos = end;
        }
        sections.back().bodyTo = units.size;
        for (qsizetype i = 0; i < qsizetype(sections.size()); ++i) {
            QString key = folded(sections[i].name);
            if (!sectionIndex.contains(key))
                sectionIndex.insert(key, i);
        }
    }

    template <typename Units>
    void indexKeys(Section &section, const Units &units)
    {
        qsizetype pos = section.bodyFrom;
        section.insertAt = section.bodyFrom;
        while (pos < section.bodyTo) {
            const qsizetype end = lineEnd(units, pos);
            const qsizetype next = afterLineBreak(units, end);
            qsizetype from = pos;
            qsizetype to = end;
            while (from < to && isBlank(units.at(from)))
                ++from;
            while (to > from && isBlank(units.at(to - 1)))
                --to;
            if (from < to) {
                section.insertAt = next;
                KeyLine line;
                line.start = pos;
                line.end = end;
                qsizetype nameTo = to;
                const qsizetype equals = units.indexOf(u'=', from, to);
                if (equals >= 0) {
                    nameTo = equals;
                    while (nameTo > from && isBlank(units.at(nameTo - 1)))
                        --nameTo;
                    line.valueFrom = equals + 1;
                    while (line.valueFrom < to && isBlank(units.at(line.valueFrom)))
                        ++line.valueFrom;
                    line.valueTo = to;
                }
                line.name = untilNul(units.decode(from, nameTo)).toString();
                QString key = folded(line.name);
                if (!section.keys.contains(key))
                    section.keys.insert(key, qsizetype(section.lines.size()));
                section.lines.push_back(std::move(line));
            }
            pos = next;
        }
        section.indexed = true;
    }

    Section *findSection(QStringView name)
    {
        const auto it = sectionIndex.constFind(folded(name));
        if (it == sectionIndex.constEnd())
            return nullptr;
        Section &section = sections[size_t(*it)];
        if (!section.indexed)
            withUnits([&](const auto &units) { indexKeys(section, units); });
        return &section;
    }

    // The stored value of a line as the file holds it (before any staged write).
    std::optional<QString> fileValue(const KeyLine &line)
    {
        if (line.valueFrom < 0)
            return std::nullopt;
        return withUnits([&](const auto &units) {
            return untilNul(units.decode(line.valueFrom, line.valueTo)).toString();
        });
    }

    std::optional<QString> lookup(QStringView sectionName, QStringView keyName)
    {
        ensureLoaded();
        Section *section = findSection(trimmed(untilNul(sectionName)));
        if (!section)
            return std::nullopt;
        const auto it = section->keys.constFind(folded(trimmed(untilNul(keyName))));
        if (it == section->keys.constEnd())
            return std::nullopt;
        if (*it < 0)
            return section->added[size_t(~*it)].value;
        const KeyLine &line = section->lines[size_t(*it)];
        if (line.newValue)
            return line.newValue;
        return fileValue(line);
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
        check(write.section, write.key, write.value);
        const QStringView sectionName = trimmed(write.section);
        const QStringView keyName = trimmed(write.key);
        const QString stored = trimmedLeft(write.value).toString();

        Section *section = findSection(sectionName);
        if (!section) {
            Section created;
            created.name = sectionName.toString();
            created.isNew = true;
            created.indexed = true;
            sectionIndex.insert(folded(sectionName), qsizetype(sections.size()));
            sections.push_back(std::move(created));
            section = &sections.back();
        }
        const QString foldedKey = folded(keyName);
        const auto it = section->keys.constFind(foldedKey);
        // A line written at the very start of an 8-bit file must not begin
        // with the bytes FF FE: the file would then be read as UTF-16.
        if (encoding == Encoding::Ansi && section == &sections.front()) {
            QStringView first;
            if (it == section->keys.constEnd()) {
                if (section->insertAt == 0 && section->added.empty())
                    first = keyName;
            } else if (*it >= 0) {
                const KeyLine &line = section->lines[size_t(*it)];
                if (line.start == 0 && fileValue(line) != stored)
                    first = line.name;
            }
            if (first.startsWith(u"\u00FF\u00FE"))
                refuse(u"O nome da chave \"%2\" da seção \"%1\" começa com \"ÿþ\", que no início do arquivo \"%3\" "
                       "o faria ser lido como texto UTF-16."_qs,
                       write.section, write.key);
        }
        if (it == section->keys.constEnd()) {
            section->keys.insert(foldedKey, ~qsizetype(section->added.size()));
            section->added.push_back({keyName.toString(), stored});
        } else if (*it < 0) {
            section->added[size_t(~*it)].value = stored;
        } else {
            KeyLine &line = section->lines[size_t(*it)];
            // A value the file already holds is left as it is written there.
            if (fileValue(line) == stored)
                line.newValue.reset();
            else
                line.newValue = stored;
        }
        staged.push_back(write);
    }

    // The file's new content: untouched stretches copied as they are, written
    // lines in between.
    QByteArray render()
    {
        return withUnits([this](const auto &units) {
            if constexpr (std::is_same_v<std::decay_t<decltype(units)>, AnsiUnits>)
                return renderAnsi(units);
            else
                return renderWide(units);
        });
    }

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
        for (const Section &section : sections) {
            if (section.isNew || !section.indexed)
                continue;
            for (const KeyLine &line : section.lines) {
                if (!line.newValue)
                    continue;
                copyTo(line.start);
                sink.append(line.name + u'=' + *line.newValue);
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
        for (const Section &section : sections) {
            if (!section.isNew)
                continue;
            startLine();
            sink.append(u'[' + section.name + u']' + lineBreak);
            for (const NewKey &key : section.added)
                sink.append(key.name + u'=' + key.value + lineBreak);
        }
    }

    QByteArray renderAnsi(const AnsiUnits &units)
    {
        struct Sink
        {
            const AnsiUnits &units;
            QByteArray out;
            void appendRaw(qsizetype from, qsizetype to) { out.append(units.data + from, to - from); }
            void append(const QString &text)
            {
                const Windows1252 &codec = Windows1252::instance();
                for (const QChar c : text)
                    out.append(static_cast<char>(codec.fromUnicode(c.unicode())));
            }
            bool empty() const { return out.isEmpty(); }
            bool endsWithLineBreak() const { return isLineBreak(static_cast<uchar>(out.back())); }
        } sink{units, {}};
        sink.out.reserve(units.size + 256);
        renderInto(units, sink);
        return std::move(sink.out);
    }

    QByteArray renderWide(const WideUnits &units)
    {
        struct Sink
        {
            const WideUnits &units;
            QString out;
            void appendRaw(qsizetype from, qsizetype to) { out.append(QStringView(units.data + from, to - from)); }
            void append(const QString &text) { out.append(text); }
            bool empty() const { return out.isEmpty(); }
            bool endsWithLineBreak() const { return isLineBreak(out.back().unicode()); }
        } sink{units, {}};
        sink.out.reserve(units.size + 256);
        renderInto(units, sink);
        QByteArray bytes(Utf16LeBom.size() + 2 * sink.out.size(), Qt::Uninitialized);
        std::memcpy(bytes.data(), Utf16LeBom.constData(), size_t(Utf16LeBom.size()));
        qToLittleEndian<char16_t>(sink.out.constData(), sink.out.size(), bytes.data() + Utf16LeBom.size());
        return bytes + oddTail;
    }

    [[noreturn]] void writeError() const { throw VelmoError(u"Unable to write to "_qs + fullPath(fileName)); }

    void commit()
    {
        ensureLoaded();
        if (staged.empty())
            return;
        // The snapshot may be old: apply the staged writes to what the file
        // holds now, so that nothing another program wrote meanwhile is lost.
        FileContent current = readFile(fileName);
        if (state == FileState::Unreadable || current.state == FileState::Unreadable)
            writeError();
        if (current.state != state || current.bytes != raw) {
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
        const QByteArray bytes = render();
        if (state == FileState::Present && bytes == raw) {
            staged.clear();
            return;
        }
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            writeError();
        // QSaveFile copies the permissions including the "current user" flags,
        // which for root turn any execute bit into the owner's; keep the bits
        // exactly as they were.
        if (state == FileState::Present) {
            constexpr auto userFlags = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
            file.setPermissions(QFileInfo(fileName).permissions() & ~userFlags);
        }
        if (file.write(bytes) != bytes.size() || !file.commit())
            writeError();
        setContent({FileState::Present, bytes});
    }

    QString fileName;
    bool loaded = false;
    FileState state = FileState::Missing;
    Encoding encoding = Encoding::Ansi;
    QByteArray raw;    // the file's bytes as read
    QString wide;      // a UTF-16 file's text after its byte-order mark
    QByteArray oddTail; // a UTF-16 file's odd last byte, kept last
    QString lineBreak;
    std::vector<Section> sections;
    QHash<QString, qsizetype> sectionIndex; // folded name -> first section of that name
    std::vector<StagedWrite> staged;
};

namespace {

// What a read gives for a stored value or the caller's default: one matching
// pair of quotes removed and the text cut to fit the terminal's buffer. The
// closing quote is dropped only when the whole value fits, exactly as the
// private-profile functions do.
QString copyEntry(QStringView value)
{
    QChar quote;
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front()) {
        quote = value.front();
        value = value.sliced(1);
    }
    QString result = value.first(std::min(value.size(), MaxValueLength)).toString();
    if (!quote.isNull() && ReadBuffer >= value.size())
        result.chop(1);
    return result;
}

// Trailing spaces of a default are dropped, but never its first character.
QStringView defaultText(QStringView value)
{
    value = untilNul(value);
    qsizetype size = value.size();
    while (size > 1 && value[size - 1] == u' ')
        --size;
    return value.first(size);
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
    const std::optional<QString> value = d->lookup(section, key);
    return copyEntry(value ? QStringView(*value) : defaultText(defaultValue));
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    StageString(section, key, value);
    UpdateFile();
}

void TIniFile::StageString(const QString &section, const QString &key, const QString &value)
{
    d->ensureLoaded();
    d->stage({section, key, value});
}

void TIniFile::UpdateFile()
{
    d->commit();
}
