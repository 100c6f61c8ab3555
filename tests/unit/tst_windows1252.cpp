#include "Windows1252.h"

#include <QTest>

#include <array>
#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QStringDecoder>
#endif

namespace {

// How the system itself reads each byte as Windows-1252: Windows (or Wine)
// through MultiByteToWideChar, elsewhere Qt's ICU converter where Qt has one.
std::optional<std::array<char16_t, 256>> systemTable()
{
    std::array<char16_t, 256> table{};
#ifdef Q_OS_WIN
    for (int code = 0; code < 256; ++code) {
        const char in = static_cast<char>(code);
        wchar_t out = 0;
        if (MultiByteToWideChar(1252, 0, &in, 1, &out, 1) != 1)
            return std::nullopt;
        table[code] = out;
    }
#else
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid())
        return std::nullopt;
    QByteArray all(256, Qt::Uninitialized);
    for (int code = 0; code < 256; ++code)
        all[code] = static_cast<char>(code);
    const QString text = decoder.decode(all);
    if (text.size() != 256)
        return std::nullopt;
    for (int code = 0; code < 256; ++code)
        table[code] = text[code].unicode();
#endif
    return table;
}

QByteArray hex(int value)
{
    return "0x" + QByteArray::number(value, 16).toUpper();
}

} // namespace

class TestWindows1252 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEveryByteAsTheSystem();
    void writesExactlyTheDefinedCharacters();
    void undefinedBytes_data();
    void undefinedBytes();
};

void TestWindows1252::readsEveryByteAsTheSystem()
{
    const auto system = systemTable();
    if (!system)
        QSKIP("this Qt has no Windows-1252 converter to compare with");
    for (int code = 0; code < 256; ++code)
        QVERIFY2(Windows1252::toUnicode(static_cast<uchar>(code)) == (*system)[code],
            hex(code) + " reads as " + hex(Windows1252::toUnicode(static_cast<uchar>(code))) + ", the system "
                + hex((*system)[code]));
}

// Every character that a defined byte reads as is written as that byte; every
// other character, the five undefined bytes' included, has no byte.
void TestWindows1252::writesExactlyTheDefinedCharacters()
{
    std::array<int, 0x10000> expected;
    expected.fill(-1);
    for (int code = 0; code < 256; ++code) {
        if (!Windows1252::isUndefined(static_cast<uchar>(code)))
            expected[Windows1252::toUnicode(static_cast<uchar>(code))] = code;
    }
    int defined = 0;
    for (int c = 0; c < 0x10000; ++c) {
        QVERIFY2(Windows1252::fromUnicode(static_cast<char16_t>(c)) == expected[c],
            "U+" + QByteArray::number(c, 16).toUpper().rightJustified(4, '0') + " writes as "
                + hex(Windows1252::fromUnicode(static_cast<char16_t>(c))));
        defined += expected[c] >= 0;
    }
    QCOMPARE(defined, 251);
    QCOMPARE(Windows1252::fromUnicode(u'€'), 0x80);
    QCOMPARE(Windows1252::fromUnicode(u'Ÿ'), 0x9F);
    QCOMPARE(Windows1252::fromUnicode(u'ç'), 0xE7);
}

void TestWindows1252::undefinedBytes_data()
{
    QTest::addColumn<int>("code");
    for (int code : { 0x81, 0x8D, 0x8F, 0x90, 0x9D })
        QTest::newRow(hex(code).constData()) << code;
}

// Windows reads each as the control character of the same number (checked
// against MultiByteToWideChar when this runs under Windows or Wine).
void TestWindows1252::undefinedBytes()
{
    QFETCH(int, code);
    QVERIFY(Windows1252::isUndefined(static_cast<uchar>(code)));
    QCOMPARE(int(Windows1252::toUnicode(static_cast<uchar>(code))), code);
    QCOMPARE(Windows1252::fromUnicode(static_cast<char16_t>(code)), -1);
    const auto system = systemTable();
    if (system)
        QCOMPARE(int((*system)[code]), code);
}

QTEST_GUILESS_MAIN(TestWindows1252)
#include "tst_windows1252.moc"
