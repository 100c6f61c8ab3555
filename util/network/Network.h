#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

#include <functional>

class QUrl;

// The reachability check of TUtil::VerificaInternet. The name lookup is a
// parameter of canConnect so that the paths after it can be tried without
// asking any name server.
namespace Network {

// How long VerificaInternet tries, name lookup and connection together.
constexpr int ReachTimeoutMs = 5000;

// Host name to addresses, within `timeoutMs`; an empty list when the name is
// unknown or the time runs out.
using Resolver = std::function<QList<QHostAddress>(const QString &hostName, int timeoutMs)>;

// The system's name lookup, given up after `timeoutMs` (the system's own
// resolver may wait far longer than that).
QList<QHostAddress> systemResolve(const QString &hostName, int timeoutMs);

// Runs `lookup` on a thread of its own and waits for its answer at most
// `timeoutMs`; an empty list when it comes later. A late lookup finishes on
// its own and its answer is dropped.
QList<QHostAddress> resolveWithin(std::function<QList<QHostAddress>()> lookup, int timeoutMs);

// The port the URL names, else its scheme's well-known port (http 80,
// https 443, ftp 21), else -1.
int portOf(const QUrl &url);

// True when a TCP connection to the host and port of `url` opens within
// `timeoutMs`. A host that is an address is used as it is; only a host name
// goes through `resolve`, and each of its addresses gets an equal share of
// the time that is left when its turn comes.
bool canConnect(const QString &url, const Resolver &resolve, int timeoutMs);

// The body of TUtil::VerificaInternet: canConnect with the system's name
// lookup and ReachTimeoutMs.
bool isReachable(const QString &url);

} // namespace Network
