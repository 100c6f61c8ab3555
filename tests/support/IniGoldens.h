#pragma once

// Reading the INI goldens under tests/data/ini_goldens/: scripts of
// private-profile calls that Wine ran, and their results.

#include "TestFiles.h"

#include <QList>
#include <QString>
#include <QStringList>

// The escapes of the golden scripts: \\ \t \n \r \uXXXX.
inline QString unescape(QStringView text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const QChar c = text[++i];
        if (c == u't')
            out += u'\t';
        else if (c == u'n')
            out += u'\n';
        else if (c == u'r')
            out += u'\r';
        else if (c == u'u') {
            out += QChar(static_cast<char16_t>(text.sliced(i + 1, 4).toUShort(nullptr, 16)));
            i += 4;
        } else
            out += c;
    }
    return out;
}

inline QList<QStringList> readTable(const QString &path)
{
    QList<QStringList> rows;
    const QString text = QString::fromUtf8(readFile(path));
    for (QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        QStringList fields;
        for (QStringView field : line.split(u'\t'))
            fields << unescape(field);
        rows << fields;
    }
    return rows;
}

// One call of a script: W (write) or R (read, value = default).
struct Command
{
    QString kind;
    QString section;
    QString key;
    QString value;
};

inline QList<Command> readScript(const QString &path)
{
    QList<Command> commands;
    for (const QStringList &row : readTable(path)) {
        if (row.size() == 4)
            commands.append({ row[0], row[1], row[2], row[3] });
    }
    return commands;
}
