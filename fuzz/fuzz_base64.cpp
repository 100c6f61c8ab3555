// pictureFromBase64 (the body of TUtil::BitmapFromBase64) on arbitrary text.
// Each input is tried three ways: as UTF-8 text, as UTF-16 text (lone
// surrogates and all), and as the bytes of a picture file in Base64, which
// takes the image readers beyond the header checks. Every picture that loads
// must come back unchanged through base64FromPicture.

#include "PictureBase64.h"
#include "PictureFile.h"
#include "VelmoError.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Reference decoding, written apart from the code under test: every
// character outside the alphabet skipped, the rest one bit stream.
QByteArray referenceDecode(const QString &text)
{
    QByteArray bytes;
    quint32 bits = 0;
    int bitCount = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        int value = -1;
        if (c >= u'A' && c <= u'Z')
            value = c - u'A';
        else if (c >= u'a' && c <= u'z')
            value = c - u'a' + 26;
        else if (c >= u'0' && c <= u'9')
            value = c - u'0' + 52;
        else if (c == u'+')
            value = 62;
        else if (c == u'/')
            value = 63;
        if (value < 0)
            continue;
        bits = (bits << 6) | quint32(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes += char((bits >> bitCount) & 0xFF);
        }
    }
    return bytes;
}

void checkWrittenText(const PictureFile &picture)
{
    const QString crlf = u"\r\n"_s;
    const QString text = base64FromPicture(&picture);
    const qsizetype size = picture.data().size();
    check(text.count(crlf) == size / 57);
    check(text.endsWith(crlf) == (size > 0 && size % 57 == 0));
    QString joined = text;
    joined.remove(crlf);
    check(joined == QLatin1StringView(picture.data().toBase64()));

    const auto again = pictureFromBase64(text);
    check(again && again->data() == picture.data() && again->format() == picture.format());
}

// Returns the picture, or none when the reader refused the bytes.
std::unique_ptr<PictureFile> tryDecode(const QString &text)
{
    try {
        auto picture = pictureFromBase64(text);
        check(picture != nullptr);
        return picture;
    } catch (const VelmoError &error) {
        check(!error.text().isEmpty());
        return nullptr;
    }
}

void fuzzText(const QString &text)
{
    const auto picture = tryDecode(text);
    if (!picture)
        return;
    check(picture->data() == referenceDecode(text));
    check(picture->isEmpty() == picture->format().isEmpty());
    checkWrittenText(*picture);
}

void ignoreMessages(QtMsgType, const QMessageLogContext &, const QString &)
{
}

} // namespace

// Fontconfig keeps its caches until the process ends; that is no leak of ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Pictures are read under the application object of the program that
    // asks; an SVG with text needs a GUI one for its fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication *app = new QGuiApplication(*argc, *argv);
    Q_UNUSED(app);
    // The image readers complain about every broken file on stderr.
    qInstallMessageHandler(ignoreMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    fuzzText(QString::fromUtf8(bytes));
    fuzzText(QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2));

    const auto picture = tryDecode(QString::fromLatin1(bytes.toBase64()));
    if (picture) {
        check(picture->data() == bytes);
        checkWrittenText(*picture);
    }
    return 0;
}
