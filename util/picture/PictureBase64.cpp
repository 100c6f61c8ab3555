#include "PictureBase64.h"

#include "PictureFile.h"

namespace {

// A line holds 19 whole three-byte groups: 57 bytes, 76 characters.
constexpr qsizetype LineBytes = 57;
constexpr qsizetype LineChars = 76;

bool isBase64Char(QChar ch)
{
    const char16_t c = ch.unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'/';
}

} // namespace

QString base64FromPicture(const PictureFile *Bitmap)
{
    if (!Bitmap || Bitmap->isEmpty())
        return {};
    const QByteArray &bytes = Bitmap->data();
    const QByteArray encoded = bytes.toBase64();
    // A line ends with CR LF once it is full of whole groups. The last line is
    // full only when the byte count is a multiple of 57: 56 bytes also give 76
    // characters, but their last group is padded and takes no line break.
    const qsizetype fullLines = bytes.size() / LineBytes;
    QString text;
    text.reserve(encoded.size() + 2 * (fullLines + 1));
    for (qsizetype line = 0, from = 0; from < encoded.size(); ++line, from += LineChars) {
        text += QLatin1StringView(encoded.mid(from, LineChars));
        if (line < fullLines)
            text += u"\r\n";
    }
    return text;
}

std::unique_ptr<PictureFile> pictureFromBase64(const QString &base64)
{
    // Line breaks, "=" and anything else outside the alphabet are skipped, and
    // what remains is read as one stream, so "=" in the middle of the text
    // does not end it as it would for Qt's own decoder.
    QByteArray alphabetOnly;
    alphabetOnly.reserve(base64.size());
    for (const QChar ch : base64) {
        if (isBase64Char(ch))
            alphabetOnly += char(ch.unicode());
    }
    auto picture = std::make_unique<PictureFile>();
    picture->loadFromData(QByteArray::fromBase64(alphabetOnly));
    return picture;
}
