/*
 * Builds the new bytes of an INI file from its index. renderInto walks the sections, copies each
 * untouched stretch of the original through ContentSink, and writes staged values, added keys and
 * new sections in the file's own encoding. ContentSink remembers the last unit appended, so that a
 * written line can first end the line before it. render puts a UTF-16LE byte-order mark first when
 * the file has one, and appends the index's odd tail last.
 */
#include "IniWriter.h"

#include "IniIndex.h"
#include "Windows1252.h"

#include <QtEndian>

namespace Ini {

namespace {

// Appends to the new content: stretches of the file straight from its bytes,
// new text encoded as the file is.
class ContentSink
{
public:
    ContentSink(QByteArray &out, const Index &index)
        : m_out(out)
        , m_index(index)
    {
    }

    // Positions count text units, not bytes: one byte per unit in ANSI, two per unit in UTF-16LE
    // after the byte-order mark. For example, the range 3 to 5 in a UTF-16 file copies bytes 8 to
    // 11. The caller must keep to >= from.
    void appendRaw(qsizetype from, qsizetype to)
    {
        if (from == to)
            return;
        const bool ansi = m_index.encoding() == Encoding::Ansi;
        const qsizetype width = ansi ? 1 : 2;
        const qsizetype offset = ansi ? 0 : Utf16LeBom.size();
        write(m_index.raw().constData() + offset + width * from, width * (to - from));
        m_last = ansi ? char16_t(uchar(m_index.raw()[offset + to - 1])) : m_index.wide()[to - 1].unicode();
    }

    void append(const QString &text)
    {
        if (text.isEmpty())
            return;
        const qsizetype at = m_out.size();
        if (m_index.encoding() == Encoding::Ansi) {
            // Each character becomes the single byte the Windows-1252 table gives it.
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
    // The text starts here: what came before (a byte-order mark) is no line.
    void begin() { m_start = m_out.size(); }

private:
    QByteArray &m_out;
    const Index &m_index;
    qsizetype m_start = 0;
    char16_t m_last = 0;
};

// Untouched stretches copied as they are, written lines in between.
template <typename Units> void renderInto(const Index &index, const Units &units, ContentSink &sink)
{
    const QString &lineBreak = index.lineBreak();
    qsizetype copied = 0;
    // copied is how far the original has been written so far; every later position handed to
    // copyTo must be at or past it.
    auto copyTo = [&](qsizetype pos) {
        sink.appendRaw(copied, pos);
        copied = pos;
    };
    auto startLine = [&] {
        if (!sink.empty() && !sink.endsWithLineBreak())
            sink.append(lineBreak);
    };
    for (const Section &section : index.sections()) {
        if (!section.keys || section.isNew())
            continue;
        const SectionKeys &keys = *section.keys;
        for (const auto &[id, value] : keys.values) {
            const KeyLine line = parseLine(units, keys.starts[size_t(id)]);
            // The name is copied as the file spells it, and whatever followed it up to line.end is
            // dropped in favour of the staged value.
            copyTo(line.start);
            sink.appendRaw(line.name.from, line.name.to);
            sink.append(u'=' + value);
            copied = line.end;
        }
        if (!keys.added.empty()) {
            copyTo(keys.insertAt);
            // Added keys get a line break first when the text so far does not end in one; nothing
            // is added at the very start.
            startLine();
            for (const NewKey &key : keys.added)
                sink.append(key.name + u'=' + key.value + lineBreak);
        }
    }
    // New sections follow the whole original, so the keys of existing sections keep their places.
    copyTo(units.size);
    for (const Section &section : index.sections()) {
        if (!section.isNew())
            continue;
        startLine();
        sink.append(u'[' + section.keys->newName + u']' + lineBreak);
        for (const NewKey &key : section.keys->added)
            sink.append(key.name + u'=' + key.value + lineBreak);
    }
}

} // namespace

QByteArray render(const Index &index)
{
    QByteArray content;
    content.reserve(index.raw().size() + 256);
    ContentSink sink(content, index);
    if (index.encoding() == Encoding::Utf16Le) {
        sink.write(Utf16LeBom.constData(), Utf16LeBom.size());
        sink.begin();
    }
    index.withUnits([&](const auto &units) { renderInto(index, units, sink); });
    sink.write(index.oddTail().constData(), index.oddTail().size());
    return content;
}

} // namespace Ini
