/*
 * Checks the conversion between picture files and Base64 text in both directions.
 * base64FromPicture writes a loaded PictureFile's bytes as Base64 in 76-character lines, each full
 * line ending in CRLF. pictureFromBase64 reads such text back into a new PictureFile and skips
 * characters outside the Base64 alphabet. The helpers build small pictures in memory, load them
 * into PictureFile objects and turn a thrown VelmoError into its text, so each test can compare
 * bytes, formats, line breaks and error messages. The run has no GUI application object, which the
 * SVG cases depend on.
 */
#include "PictureBase64.h"
#include "PictureFile.h"
#include "VelmoError.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A small picture with some colour in it, as a file of the given format.
QByteArray pictureFile(const char *format)
{
    // Two pixels differ from the white fill, so the picture holds more than one colour; its 7x5
    // size is compared again after the round trip.
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(1, 1, qRgb(200, 30, 30));
    image.setPixel(5, 3, qRgb(30, 30, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Saving into the QBuffer fills bytes with the encoded file. A format Qt cannot write ends the
    // run through qFatal instead of giving an empty row.
    if (!image.save(&buffer, format))
        qFatal("cannot write a %s picture", format);
    return bytes;
}

// A 1x1 plain PBM picture, padded with trailing blanks (which its reader
// skips) to exactly `size` bytes.
QByteArray pbmOfSize(int size)
{
    // Eight bytes: the magic, the width and height, and one pixel. For example, pbmOfSize(57)
    // appends 49 spaces.
    QByteArray bytes = QByteArrayLiteral("P1\n1 1\n1");
    Q_ASSERT(size >= bytes.size());
    bytes.append(size - bytes.size(), ' ');
    return bytes;
}

// A VelmoError thrown by loadFromData is not caught here, so a bad file fails the calling test.
std::unique_ptr<PictureFile> loaded(const QByteArray &bytes)
{
    auto picture = std::make_unique<PictureFile>();
    picture->loadFromData(bytes);
    return picture;
}

// The error pictureFromBase64 throws, or an empty text when it throws none.
QString errorOf(const QString &base64)
{
    // The returned picture is discarded; only whether the call throws, and with what text,
    // matters.
    try {
        pictureFromBase64(base64);
    } catch (const VelmoError &error) {
        return error.text();
    }
    return {};
}

} // namespace

class TestPictureBase64 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineBreaks_data();
    void lineBreaks();
    void noPictureGivesEmptyText();
    void roundTripKeepsBytesAndFormat_data();
    void roundTripKeepsBytesAndFormat();
    void decodingSkipsWhatIsNotBase64_data();
    void decodingSkipsWhatIsNotBase64();
    void noBase64CharacterGivesEmptyPicture_data();
    void noBase64CharacterGivesEmptyPicture();
    void unknownBytesAreUnsupported_data();
    void unknownBytesAreUnsupported();
    void svgWithoutWindowsIsRefused_data();
    void svgWithoutWindowsIsRefused();
    void malformedPictureRaisesReaderError_data();
    void malformedPictureRaisesReaderError();
    void failedLoadKeepsPicture();
};

// Each 57 bytes fill one 76-character line, and a break follows every full line, including the
// last. The count is therefore byteCount / 57: 1000 / 57 gives 17 breaks, and the 31 bytes left
// over form an unbroken last line.
void TestPictureBase64::lineBreaks_data()
{
    QTest::addColumn<int>("byteCount");
    QTest::addColumn<int>("lineBreaks");

    // 57 bytes are 19 whole groups, 76 characters: one full line.
    QTest::newRow("short") << 8 << 0;
    QTest::newRow("56: 76 characters, last group padded") << 56 << 0;
    QTest::newRow("57: one full line") << 57 << 1;
    QTest::newRow("58") << 58 << 1;
    QTest::newRow("113: two lines of 76, last padded") << 113 << 1;
    QTest::newRow("114: two full lines") << 114 << 2;
    QTest::newRow("1000") << 1000 << 17;
    QTest::newRow("20 full lines") << 57 * 20 << 20;
}

void TestPictureBase64::lineBreaks()
{
    QFETCH(int, byteCount);
    QFETCH(int, lineBreaks);
    const QByteArray bytes = pbmOfSize(byteCount);
    const auto picture = loaded(bytes);

    const QString text = base64FromPicture(picture.get());

    QCOMPARE(text.count(u"\r\n"_s), lineBreaks);
    // The text ends in a break only when its last line is full, that is, when byteCount is a
    // multiple of 57.
    QCOMPARE(text.endsWith(u"\r\n"_s), byteCount % 57 == 0);
    const QStringList lines = text.split(u"\r\n"_s);
    // Every piece before the last must be exactly 76 characters. The last piece is shorter, or
    // empty when the text ends in a break.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        QCOMPARE(lines.at(i).size(), 76);
    // With the breaks removed, the text must equal Qt's own unbroken Base64 of the bytes, so the
    // alphabet and padding agree with QByteArray::toBase64.
    QString joined = text;
    joined.remove(u"\r\n"_s);
    QCOMPARE(joined, QString::fromLatin1(bytes.toBase64()));
}

void TestPictureBase64::noPictureGivesEmptyText()
{
    // A null pointer and a PictureFile that never loaded anything both give an empty text rather
    // than an error.
    const PictureFile empty;
    QCOMPARE(base64FromPicture(nullptr), QString());
    QCOMPARE(base64FromPicture(&empty), QString());
}

void TestPictureBase64::roundTripKeepsBytesAndFormat_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("format");

    // These files come from Qt's writers through pictureFile; the second column is the name that
    // format() must report for the copy.
    QTest::newRow("png") << pictureFile("png") << QByteArray("png");
    QTest::newRow("bmp") << pictureFile("bmp") << QByteArray("bmp");
    QTest::newRow("jpeg") << pictureFile("jpeg") << QByteArray("jpeg");
    QTest::newRow("ico") << pictureFile("ico") << QByteArray("ico");
    // GIF89a, 1x1, one colour; Qt has no GIF writer.
    QTest::newRow("gif") << QByteArray::fromHex("47494638396101000100800000ff000000000021f9040100000000"
                                                "2c00000000010001000002024401003b")
                         << QByteArray("gif");
}

void TestPictureBase64::roundTripKeepsBytesAndFormat()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, format);
    const auto original = loaded(bytes);

    // The copy must hold the original file bytes unchanged, the same format name, and a decodable
    // image of the same size.
    const auto copy = pictureFromBase64(base64FromPicture(original.get()));

    QVERIFY(copy);
    QCOMPARE(copy->data(), bytes);
    QCOMPARE(copy->format(), format);
    QCOMPARE(copy->image().size(), original->image().size());
    QVERIFY(!copy->image().isNull());
}

void TestPictureBase64::decodingSkipsWhatIsNotBase64_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("base64");

    // Sizes 1 and 2 above a multiple of three end in "==" and "=".
    for (const int size : { 200, 202 }) {
        const QByteArray bytes = pbmOfSize(size);
        // The canonical text comes from base64FromPicture, so it carries CRLF breaks. For example,
        // 200 bytes are three full lines of 57 bytes plus 29 bytes.
        const QString canonical = base64FromPicture(loaded(bytes).get());
        QVERIFY(canonical.contains(u'='));
        const QString tag = QString::number(size) + u' ';
        QString bare = canonical;
        bare.remove(u"\r\n"_s);
        QString unpadded = bare;
        unpadded.remove(u'=');
        QString lfOnly = canonical;
        lfOnly.replace(u"\r\n"_s, u"\n"_s);
        QString sprinkled;
        // After index 3 and every seventh index after it, one character is inserted from a set of
        // blanks, '=', URL-style symbols, non-ASCII letters and a NUL. mid(i % 9, 1) picks one of
        // the nine: i = 10 inserts index 1, a tab.
        for (qsizetype i = 0; i < unpadded.size(); ++i) {
            sprinkled += unpadded.at(i);
            if (i % 7 == 3)
                sprinkled += u" \t=-_.é€\u0000"_s.mid(i % 9, 1);
        }
        QTest::addRow("%s as written", qPrintable(tag)) << bytes << canonical;
        QTest::addRow("%s without line breaks", qPrintable(tag)) << bytes << bare;
        QTest::addRow("%s without padding", qPrintable(tag)) << bytes << unpadded;
        QTest::addRow("%s LF breaks", qPrintable(tag)) << bytes << lfOnly;
        QTest::addRow("%s foreign characters inside", qPrintable(tag)) << bytes << sprinkled;
    }
}

// Every spelling must decode to the original bytes: CRLF or LF breaks, missing padding and foreign
// characters are all skipped.
void TestPictureBase64::decodingSkipsWhatIsNotBase64()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, base64);
    const auto picture = pictureFromBase64(base64);
    QVERIFY(picture);
    QCOMPARE(picture->data(), bytes);
}

// Each text holds fewer than eight bits of Base64 data, from nothing at all up to one alphabet
// character.
void TestPictureBase64::noBase64CharacterGivesEmptyPicture_data()
{
    QTest::addColumn<QString>("base64");
    QTest::newRow("empty") << QString();
    QTest::newRow("line breaks") << u"\r\n\r\n"_s;
    QTest::newRow("padding only") << u"===="_s;
    QTest::newRow("symbols and accents") << u" -_.!ãé€\t"_s;
    // One character is six bits, less than a byte.
    QTest::newRow("one character") << u"Q==="_s;
}

void TestPictureBase64::noBase64CharacterGivesEmptyPicture()
{
    QFETCH(QString, base64);
    // No error is raised. The result is an empty PictureFile, which in turn encodes to an empty
    // text.
    const auto picture = pictureFromBase64(base64);
    QVERIFY(picture);
    QVERIFY(picture->isEmpty());
    QCOMPARE(base64FromPicture(picture.get()), QString());
}

// No picture reader recognises these bytes, and each must raise exactly the message "Unsupported
// stream format".
void TestPictureBase64::unknownBytesAreUnsupported_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("text") << QByteArray("not a picture at all");
    QTest::newRow("zero bytes") << QByteArray(64, '\0');
    QTest::newRow("one byte") << QByteArray("\x89");
}

void TestPictureBase64::svgWithoutWindowsIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Text needs fonts, and fonts need a GUI application object: reading it
    // here must raise an error, never end the process.
    QTest::newRow("svg with text") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
                                                 "<text x=\"0\" y=\"4\" font-size=\"3\">A</text></svg>");
    // The row without text shows that the refusal does not depend on the SVG needing fonts.
    QTest::newRow("svg without text") << QByteArray(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
        "<rect width=\"2\" height=\"2\" fill=\"red\"/></svg>");
}

void TestPictureBase64::svgWithoutWindowsIsRefused()
{
    QFETCH(QByteArray, bytes);
    // This checks the precondition: QTEST_GUILESS_MAIN creates only a QCoreApplication.
    QVERIFY(!qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
    // startsWith rather than equality allows the message to carry more after the common prefix.
    QVERIFY(errorOf(QString::fromLatin1(bytes.toBase64())).startsWith(u"Unsupported stream format"_s));
}

void TestPictureBase64::unknownBytesAreUnsupported()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(errorOf(QString::fromLatin1(bytes.toBase64())), u"Unsupported stream format"_s);
}

// A reader recognises each of these files but cannot read it, so the error must come from that
// reader and must differ from the unsupported-format message.
void TestPictureBase64::malformedPictureRaisesReaderError_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray png = pictureFile("png");
    const QByteArray bmp = pictureFile("bmp");
    QTest::newRow("png cut in its data") << png.left(png.size() - 20);
    // 33 bytes keep the 8-byte PNG signature and the 25-byte header chunk, but no image data.
    QTest::newRow("png cut after its header") << png.left(33);
    // Qt's BMP reader takes a file cut short in its pixels; only a broken
    // header makes it fail.
    QByteArray badDepth = bmp;
    badDepth[28] = 3; // bits per pixel
    QTest::newRow("bmp with an impossible colour depth") << badDepth;
    QByteArray badCrc = png;
    // XOR with 0x55 changes the byte whatever its value, so the stored CRC no longer matches.
    badCrc[29] = char(badCrc.at(29) ^ 0x55); // inside the header chunk's CRC
    QTest::newRow("png with a broken header") << badCrc;
}

void TestPictureBase64::malformedPictureRaisesReaderError()
{
    QFETCH(QByteArray, bytes);
    const QString error = errorOf(QString::fromLatin1(bytes.toBase64()));
    QVERIFY2(!error.isEmpty(), "no error for a malformed picture");
    QVERIFY(error != u"Unsupported stream format"_s);
}

void TestPictureBase64::failedLoadKeepsPicture()
{
    const QByteArray png = pictureFile("png");
    PictureFile picture;
    picture.loadFromData(png);
    // The second load reads a PNG cut to 40 bytes and throws. The picture must still hold the
    // first load's bytes, format and image, so a failed load leaves it as it was.
    QVERIFY_THROWS_EXCEPTION(VelmoError, picture.loadFromData(png.left(40)));
    QCOMPARE(picture.data(), png);
    QCOMPARE(picture.format(), QByteArray("png"));
    QVERIFY(!picture.image().isNull());
}

// Only a QCoreApplication is created, which svgWithoutWindowsIsRefused relies on.
QTEST_GUILESS_MAIN(TestPictureBase64)
#include "tst_picturebase64.moc"
