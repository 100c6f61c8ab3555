#include "Windows1252.h"

#include "VelmoError.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

using namespace Qt::StringLiterals;

const Windows1252 &Windows1252::instance()
{
    static const Windows1252 codec;
    if (!codec.m_valid)
        throw VelmoError(u"Este sistema não oferece a conversão de texto Windows-1252."_s);
    return codec;
}

Windows1252::Windows1252()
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
            m_high[i - 0x80] = { text[i].unicode(), static_cast<uchar>(i) };
        else if (m_toUnicode[i] != i)
            return;
    }
    std::sort(m_high.begin(), m_high.end());
    m_valid = true;
}
