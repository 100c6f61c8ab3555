#include "IniFile.h"

#include "FileReplace.h"
#include "FileStamp.h"
#include "FileWriteError.h"
#include "IniChecks.h"
#include "IniIndex.h"
#include "IniWriter.h"
#include "VelmoError.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

// The file as the API sees it: read once, writes staged on its index (IniIndex)
// and committed whole. FileStamp tells whether another program changed the
// file meanwhile, IniChecks what a write may hold.

using namespace Ini;

class TIniFile::Private
{
public:
    struct StagedWrite
    {
        QString section;
        QString key;
        QString value;
    };

    explicit Private(const QString &name)
        : fileName(name)
    {
    }

    void ensureLoaded()
    {
        if (!loaded)
            setContent(readFile(fileName));
    }

    void setContent(FileContent content)
    {
        stamp = content.stamp;
        state = stamp.state;
        index.load(std::move(content.bytes));
        staged.clear();
        loaded = true;
    }

    std::optional<QString> lookup(const QString &sectionName, QStringView keyName)
    {
        ensureLoaded();
        Section *section = index.sectionOf(sectionName);
        if (!section)
            return std::nullopt;
        const FoundKey key = index.findKey(*section, FoldedName(trimmed(untilNul(keyName))));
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
        return index.fileValue(key.line);
    }

    void stage(const StagedWrite &write)
    {
        ensureLoaded();
        checkWrite(write.section, write.key, write.value, index.encoding() == Encoding::Ansi, fileName);
        const QStringView keyName = trimmed(write.key);
        const QString stored = trimmed(write.value, Trim::FrontOnly).toString();

        Section &section = index.sectionToWrite(trimmed(write.section));
        const FoldedName foldedKey(keyName);
        const FoundKey key = index.findKey(section, foldedKey);
        SectionKeys &keys = *section.keys;
        // A line written at the very start of an 8-bit file must not begin
        // with the bytes FF FE: the file would then be read as UTF-16.
        if (index.encoding() == Encoding::Ansi && index.isFirst(section)) {
            bool startsWithBom = false;
            if (key.where == FoundKey::Where::Nowhere)
                startsWithBom = keys.insertAt == 0 && keys.added.empty() && keyName.startsWith(u"\u00FF\u00FE");
            else if (key.where == FoundKey::Where::FileLine) {
                const KeyLine &first = key.line;
                startsWithBom = first.start == 0 && index.fileValue(first) != stored
                    && first.name.to - first.name.from >= 2
                    && index.raw().sliced(first.name.from).startsWith("\xFF\xFE");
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
            if (index.fileValue(key.line) == stored)
                keys.values.erase(key.index); // a value the file already holds stays as it is written there
            else
                keys.values[key.index] = stored;
            break;
        }
        staged.push_back(write);
    }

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
            if (current.stamp.state == state && current.bytes == index.raw()) {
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
        if (!index.hasChanges())
            return TIniFile::Written::Nothing;
        const FileReplace::Method method = FileReplace::replace(fileName, render(index));
        // Read back lazily: the next use sees the file as written.
        loaded = false;
        index = {};
        return method == FileReplace::Method::InPlace ? TIniFile::Written::InPlace : TIniFile::Written::Replaced;
    }

    QString fileName;
    FileStamp stamp;
    bool loaded = false;
    FileState state = FileState::Missing;
    Index index;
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
