#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <vector>

// The desired state as a JSON object, read the way the files reach a
// terminal: UTF-8 with or without a byte-order mark (Linux, PowerShell 7),
// or UTF-16 with one (Windows PowerShell 5.1's Out-File).
namespace JsonInput {

struct Member
{
    QString name;
    QJsonValue value;
};

// The members of the object, in the order the text gives them. Throws
// CliError (Failed) with a Portuguese text: a text that is not JSON (naming the line
// and column where it goes wrong), not an object, or an object that gives a
// name twice (which JSON readers settle silently, each its own way).
std::vector<Member> objectMembers(const QByteArray &bytes);

} // namespace JsonInput
