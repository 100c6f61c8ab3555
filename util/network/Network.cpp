#include "Network.h"

#include <QDeadlineTimer>
#include <QHostInfo>
#include <QMutex>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QUrl>
#include <QWaitCondition>

#include <memory>
#include <thread>

namespace Network {

QList<QHostAddress> systemResolve(const QString &hostName, int timeoutMs)
{
    return resolveWithin([hostName] { return QHostInfo::fromName(hostName).addresses(); }, timeoutMs);
}

QList<QHostAddress> resolveWithin(std::function<QList<QHostAddress>()> lookup, int timeoutMs)
{
    // The lookup runs on a thread of its own: on a shared pool, a caller that
    // itself runs in a pool task could wait for a lookup that never gets a
    // thread. The answer is shared with that thread, which may outlive this
    // call when the lookup is late; it then finishes on its own.
    struct Answer
    {
        QMutex mutex;
        QWaitCondition ready;
        bool done = false;
        QList<QHostAddress> addresses;
    };
    const auto answer = std::make_shared<Answer>();
    const QDeadlineTimer deadline(qMax(timeoutMs, 0));
    std::thread([answer, lookup = std::move(lookup)] {
        QList<QHostAddress> found = lookup();
        const QMutexLocker locker(&answer->mutex);
        answer->addresses = std::move(found);
        answer->done = true;
        answer->ready.wakeAll();
    }).detach();
    QMutexLocker locker(&answer->mutex);
    while (!answer->done) {
        if (!answer->ready.wait(&answer->mutex, deadline))
            return {};
    }
    return answer->addresses;
}

int portOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    int schemePort = -1;
    if (scheme == u"http")
        schemePort = 80;
    else if (scheme == u"https")
        schemePort = 443;
    else if (scheme == u"ftp")
        schemePort = 21;
    return url.port(schemePort);
}

bool canConnect(const QString &url, const Resolver &resolve, int timeoutMs)
{
    const QDeadlineTimer deadline(qMax(timeoutMs, 0));
    // Tolerant: a space, "{" or "|" in the path or query says nothing about
    // whether the host answers.
    const QUrl parsed(url, QUrl::TolerantMode);
    if (!parsed.isValid())
        return false;
    const QString host = parsed.host();
    const int port = portOf(parsed);
    if (host.isEmpty() || port <= 0)
        return false;

    QList<QHostAddress> addresses;
    if (QHostAddress literal; literal.setAddress(host))
        addresses.append(literal);
    else
        addresses = resolve(host, int(deadline.remainingTime()));

    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const QHostAddress &address = addresses.at(i);
        // Each address left gets an equal share of the time left, so one
        // that never answers cannot use up the time of those after it.
        const qint64 left = deadline.remainingTime() / (addresses.size() - i);
        if (left <= 0)
            break;
        QTcpSocket socket;
        // The question is whether the host itself answers; a proxy would
        // answer in its place.
        socket.setProxy(QNetworkProxy::NoProxy);
        socket.connectToHost(address, quint16(port));
        if (socket.waitForConnected(int(left))) {
            socket.abort();
            return true;
        }
    }
    return false;
}

bool isReachable(const QString &url)
{
    return canConnect(url, systemResolve, ReachTimeoutMs);
}

} // namespace Network
