/*
 * Reads the desired-state JSON object from raw bytes. The bytes are decoded by their byte-order
 * mark, checked and parsed by QJsonDocument, and any parse error is turned into a Portuguese line
 * and column. QJsonObject keeps only one value per name and forgets the order, so the text is
 * scanned again for the top-level names; that scan gives the order and finds names given twice.
 * Every failure is a CliError with code Failed.
 */
#include "JsonInput.h"

#include "CliError.h"
#include "VelmoConfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace JsonInput {

namespace {

// Shown in the messages that say what was expected.
const QString ObjectForm = u"{\"NOME\": \"VALOR\", ...}"_s;

VelmoConfig::CliError invalid(const QString &text)
{
    return { VelmoConfig::Failed, text };
}

// UTF-16 is recognised only by its BOM, which is sliced off before decoding. The stateless decoder
// makes hasError report bad sequences, such as a lone surrogate, in this one call.
QString decoded(const QByteArray &bytes)
{
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        // Each UTF-16 unit is two bytes, so an odd count means the input was cut short.
        if (bytes.size() % 2 != 0)
            throw invalid(u"O JSON em UTF-16 tem um número ímpar de bytes: o arquivo está cortado."_s);
        QStringDecoder decoder(
            littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
        const QString text = decoder(QByteArrayView(bytes).sliced(2));
        if (decoder.hasError())
            throw invalid(u"O JSON não é texto UTF-16 válido."_s);
        return text;
    }
    const QByteArrayView utf8 = bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : bytes;
    // UTF-16 without a BOM has a zero byte next to each ASCII character ('{' is 7B 00 in
    // little-endian), and raw zero bytes are not valid JSON anyway.
    if (utf8.contains('\0'))
        throw invalid(u"O JSON parece ser UTF-16 sem marca de ordem de bytes (BOM): grave-o em UTF-8 ou em "
                      "UTF-16 com BOM."_s);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(utf8);
    if (decoder.hasError())
        throw invalid(u"O JSON não é texto UTF-8 nem UTF-16 com marca de ordem de bytes (BOM)."_s);
    return text;
}

// "linha L, coluna C" of a position in the text, both counted from 1.
QString where(QStringView text, qsizetype at)
{
    // Lines are counted by LF only. The column counts code points, so a character outside the BMP
    // counts once. In "{\n  x", position 4 gives "linha 2, coluna 3".
    int line = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < at && i < text.size(); ++i) {
        if (text[i] == u'\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    const qsizetype column = text.sliced(lineStart, std::min(at, text.size()) - lineStart).toUcs4().size() + 1;
    return u"linha %1, coluna %2"_s.arg(line).arg(column);
}

// Only called with a real error, so the NoError case never reaches its return.
QString reasonOf(QJsonParseError::ParseError error)
{
    switch (error) {
    case QJsonParseError::NoError:
        break;
    case QJsonParseError::UnterminatedObject:
        return u"falta \",\" entre dois membros, ou \"}\" no fim do objeto"_s;
    case QJsonParseError::MissingNameSeparator:
        return u"falta \":\" depois do nome"_s;
    case QJsonParseError::UnterminatedArray:
        return u"falta \",\" entre dois valores, ou \"]\" no fim da lista"_s;
    case QJsonParseError::MissingValueSeparator:
        return u"falta \",\" entre dois valores"_s;
    case QJsonParseError::IllegalValue:
        return u"valor inválido (um texto vai entre aspas duplas)"_s;
    case QJsonParseError::TerminationByNumber:
        return u"o texto acaba no meio de um número"_s;
    case QJsonParseError::IllegalNumber:
        return u"número inválido (um texto vai entre aspas duplas)"_s;
    case QJsonParseError::IllegalEscapeSequence:
        return u"sequência de escape inválida (uma barra invertida dentro de um texto se escreve \\\\)"_s;
    case QJsonParseError::IllegalUTF8String:
        return u"texto UTF-8 inválido"_s;
    case QJsonParseError::UnterminatedString:
        return u"falta a aspa que fecha o texto"_s;
    case QJsonParseError::MissingObject:
        return u"falta um nome entre aspas depois da vírgula (sobra uma vírgula antes de \"}\"?)"_s;
    case QJsonParseError::DeepNesting:
        return u"objetos e listas aninhados demais"_s;
    case QJsonParseError::DocumentTooLarge:
        return u"o JSON é grande demais"_s;
    case QJsonParseError::GarbageAtEnd:
        return u"há texto depois do fim do objeto"_s;
    }
    return u"erro desconhecido"_s;
}

// A member's decoded name, with the index of its opening quote in the decoded text, for duplicate
// messages.
struct Name
{
    QString name;
    qsizetype at;
};

// The names of the top-level object's members, in text order; `text` is
// known to be a valid JSON object.
std::vector<Name> memberNames(QStringView text)
{
    std::vector<Name> names;
    // The depth counts braces and brackets alike. Strings are skipped whole, with a backslash
    // skipping the character after it, so brackets inside texts are not counted.
    int depth = 0;
    bool nameNext = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'"') {
            const qsizetype start = i;
            for (++i; i < text.size() && text[i] != u'"'; ++i) {
                if (text[i] == u'\\')
                    ++i;
            }
            if (i >= text.size())
                break;
            // Only the first string after the opening brace or a top-level comma is a name; the
            // string after its colon finds nameNext already false.
            if (depth == 1 && nameNext) {
                const QByteArray quoted = '[' + text.sliced(start, i + 1 - start).toUtf8() + ']';
                names.push_back({ QJsonDocument::fromJson(quoted).array().first().toString(), start });
                nameNext = false;
            }
        } else if (c == u'{' || c == u'[') {
            ++depth;
            // Opening a nested object or list at depth 2 or more clears nameNext, so strings
            // inside it are never taken as names.
            nameNext = depth == 1;
        } else if (c == u'}' || c == u']') {
            --depth;
        } else if (c == u',' && depth == 1) {
            nameNext = true;
        }
    }
    return names;
}

} // namespace

std::vector<Member> objectMembers(const QByteArray &bytes)
{
    const QString text = decoded(bytes);
    // Whitespace-only input gets its own message instead of the parser's.
    if (text.trimmed().isEmpty())
        throw invalid(u"O JSON está vazio: esperado um objeto "_s + ObjectForm + u'.');
    const QByteArray utf8 = text.toUtf8();
    QJsonParseError error;
    // The decoded text is encoded again as UTF-8 for the parser, so error.offset counts UTF-8
    // bytes. The byte prefix is turned back into a QString length so that where() can walk the
    // text.
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError) {
        // The parser's offset lies just past the character it stopped at, but
        // for a number or text after the end, where it is that character.
        qsizetype at = error.offset;
        if (at > 0 && error.error != QJsonParseError::IllegalNumber && error.error != QJsonParseError::GarbageAtEnd)
            --at;
        throw invalid(u"JSON malformado na %1: %2."_s.arg(
            where(text, QString::fromUtf8(utf8.left(at)).size()), reasonOf(error.error)));
    }
    // An array or a scalar parses, but it is not an object of names.
    if (!document.isObject())
        throw invalid(u"O JSON deve ser um objeto "_s + ObjectForm + u'.');
    const QJsonObject object = document.object();
    std::vector<Member> members;
    // Names are compared exactly, so "A" and "a" pass here; both then resolve to the same setting,
    // and addDesired refuses that.
    for (const Name &name : memberNames(text)) {
        for (const Member &earlier : members) {
            if (earlier.name == name.name)
                throw invalid(u"O nome \"%1\" aparece mais de uma vez no JSON (a segunda na %2)."_s.arg(
                    name.name, where(text, name.at)));
        }
        members.push_back({ name.name, object.value(name.name) });
    }
    return members;
}

} // namespace JsonInput
