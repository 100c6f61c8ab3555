#include "TextRoutines.h"

#include <QChar>

#include <algorithm>

namespace TextRoutines {

namespace {

QString padded(const QString &value, qint32 width, QChar fill, bool fillInFront)
{
    const qsizetype missing = qsizetype(width) - value.size();
    if (missing <= 0)
        return value;
    const QString padding(missing, fill);
    return fillInFront ? padding + value : value + padding;
}

// TrocaCaracterEspecial maps each character on its own; that gives what
// replacing table row by table row gives only while no plain letter is itself
// a character that a row replaces or removes.
constexpr bool plainLettersAreFinal()
{
    for (const QChar plain : xCarTro) {
        for (const QChar accented : xCarEsp) {
            if (plain == accented)
                return false;
        }
        for (const QChar symbol : xCarExt) {
            if (plain == symbol)
                return false;
        }
    }
    return true;
}
static_assert(plainLettersAreFinal());

template <std::size_t N> qsizetype indexIn(const std::array<QChar, N> &table, QChar ch)
{
    const auto it = std::find(table.begin(), table.end(), ch);
    return it == table.end() ? -1 : qsizetype(it - table.begin());
}

// A particle is lowered only where it stands as a whole word with a space on
// each side. At the start of the text or at its end the word is taken for a
// name ("Da Costa", "Maria E"), and a word that merely begins with a particle
// ("Dora", "Eduardo") is a name too. Words are read one after another,
// so neighbouring particles sharing a space ("Maria Da Do Carmo") are both
// found.
void lowerParticles(QString &name)
{
    const qsizetype size = name.size();
    qsizetype pos = 0;
    while (pos < size) {
        if (name.at(pos) != u' ') {
            ++pos;
            continue;
        }
        const qsizetype start = pos + 1;
        qsizetype end = start;
        while (end < size && name.at(end) != u' ')
            ++end;
        if (end < size) {
            const QStringView word = QStringView(name).mid(start, end - start);
            for (const QStringView particle : excecao) {
                // After the capitalising step every word reads "Da", never
                // "DA" or "dA", so the particle is matched in that form only.
                if (word.size() == particle.size() && word.front() == particle.front().toUpper()
                    && word.mid(1) == particle.mid(1)) {
                    name[start] = particle.front();
                    break;
                }
            }
        }
        pos = end;
    }
}

// Lower-cases (or, with `upper`, upper-cases) the character at `at` with
// the one-character mapping, in place; returns how many units it spans.
qsizetype mapCaseInPlace(QString &text, qsizetype at, bool upper)
{
    const QChar unit = text.at(at);
    if (unit.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
        const char32_t code = QChar::surrogateToUcs4(unit, text.at(at + 1));
        const char32_t mapped = upper ? QChar::toUpper(code) : QChar::toLower(code);
        // A mapping that left the supplementary planes would change the length.
        if (QChar::requiresSurrogates(mapped)) {
            text[at] = QChar(QChar::highSurrogate(mapped));
            text[at + 1] = QChar(QChar::lowSurrogate(mapped));
        }
        return 2;
    }
    // Qt leaves "İ" as it is, since its full lower case takes two units; the
    // one-unit mapping gives a plain "i".
    if (!upper && unit == u'\u0130')
        text[at] = u'i';
    else
        text[at] = upper ? unit.toUpper() : unit.toLower();
    return 1;
}

} // namespace

QString padRight(const QString &value, qint32 width, QChar fill)
{
    return padded(value, width, fill, false);
}

QString padLeft(const QString &value, qint32 width, QChar fill)
{
    return padded(value, width, fill, true);
}

QString replaceSpecialCharacters(const QString &text, bool stripExtra)
{
    QString result;
    result.reserve(text.size());
    for (const QChar ch : text) {
        if (const qsizetype row = indexIn(xCarEsp, ch); row >= 0)
            result += xCarTro[std::size_t(row)];
        else if (!stripExtra || indexIn(xCarExt, ch) < 0)
            result += ch;
    }
    return result;
}

QString capitaliseName(const QString &sourceName)
{
    // Each character is mapped on its own, one UTF-16 unit (or surrogate
    // pair) to one, without regard to the machine's locale or to context:
    // "İ" gives "i" and a final sigma stays "σ", so the length never changes.
    QString name = sourceName;
    for (qsizetype i = 0; i < name.size();) {
        const bool startsWord = i == 0 || name.at(i - 1) == u' ';
        const qsizetype units = mapCaseInPlace(name, i, false);
        if (startsWord)
            mapCaseInPlace(name, i, true);
        i += units;
    }
    lowerParticles(name);
    return name;
}

} // namespace TextRoutines
