#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The one error type of the editor. Every failure carries a text meant for the
// user; the save action and the application-level error box show it as it is.
class VelmoError : public std::exception
{
public:
    explicit VelmoError(const QString &text)
        : m_text(text)
        , m_utf8(text.toUtf8())
    {
    }

    const char *what() const noexcept override { return m_utf8.constData(); }
    const QString &text() const noexcept { return m_text; }

private:
    QString m_text;
    QByteArray m_utf8;
};
