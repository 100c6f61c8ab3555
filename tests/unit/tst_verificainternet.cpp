#include "Network.h"

#include <QNetworkProxy>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

#include <memory>

#ifdef Q_OS_LINUX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

// Nothing here leaves the machine: servers listen on loopback, URLs name
// loopback addresses, and host names are only ever given to a stand-in
// resolver.
namespace {

// Stand-in for the name lookup that records what it was asked.
struct FakeResolver
{
    // The addresses returned for every name; left empty, every name is unknown.
    QList<QHostAddress> answer;
    // Each host name passed to the resolver, in call order, so a test can prove a lookup did or
    // did not happen.
    QStringList asked;

    Network::Resolver resolver()
    {
        // The lambda captures this, so the FakeResolver must outlive every call made through the
        // returned Resolver; the int argument is ignored.
        return [this](const QString &hostName, int) {
            asked.append(hostName);
            return answer;
        };
    }
};

// A loopback port on which nothing listens.
quint16 closedPort()
{
    QTcpServer server;
    // Listening without a port lets the system pick a free one; closing the server afterwards
    // leaves that port with nothing behind it.
    if (!server.listen(QHostAddress::LocalHost))
        qFatal("cannot listen on loopback");
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

QString urlFor(const QString &host, quint16 port)
{
    return u"http://%1:%2/"_s.arg(host).arg(port);
}

} // namespace

class TestVerificaInternet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listeningServerIsReachable_data();
    void listeningServerIsReachable();
    void closedPortIsNotReachable();
    void unusableUrlsGiveFalse_data();
    void unusableUrlsGiveFalse();
    void oddPathsAndQueriesStillReach_data();
    void oddPathsAndQueriesStillReach();
    void portOf_data();
    void portOf();
    void hostNamesGoThroughTheResolver();
    void unknownHostGivesFalse();
    void laterAddressesAreTried();
    void lateLookupGivesNoAddresses();
    void lookupInsideAFullPoolIsAnswered();
    void silentAddressLeavesTimeForTheNext();
    void timelyLookupGivesItsAddresses();
};

void TestVerificaInternet::listeningServerIsReachable_data()
{
    QTest::addColumn<QHostAddress>("address");
    QTest::addColumn<QString>("host");
    QTest::newRow("IPv4") << QHostAddress(QHostAddress::LocalHost) << u"127.0.0.1"_s;
    QTest::newRow("IPv6") << QHostAddress(QHostAddress::LocalHostIPv6) << u"[::1]"_s;
}

void TestVerificaInternet::listeningServerIsReachable()
{
    QFETCH(QHostAddress, address);
    QFETCH(QString, host);
    QTcpServer server;
    // A machine without that loopback address skips the row rather than failing it.
    if (!server.listen(address))
        QSKIP("this machine cannot listen on that loopback address");
    // The server never accepts and sends nothing, so the test expects an established connection
    // alone to count as reachable.
    QVERIFY(Network::isReachable(urlFor(host, server.serverPort())));
}

void TestVerificaInternet::closedPortIsNotReachable()
{
    QVERIFY(!Network::isReachable(urlFor(u"127.0.0.1"_s, closedPort())));
}

void TestVerificaInternet::unusableUrlsGiveFalse_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("empty") << QString();
    QTest::newRow("not a URL") << u"not a url"_s;
    QTest::newRow("no scheme") << u"127.0.0.1:80"_s;
    QTest::newRow("no host") << u"http://"_s;
    QTest::newRow("path only") << u"file:///tmp/x"_s;
    QTest::newRow("mail address") << u"mailto:someone@127.0.0.1"_s;
    // The bracket opened for an IPv6 host is never closed.
    QTest::newRow("unclosed bracket") << u"http://[::1/"_s;
    // 70000 lies above the largest TCP port, 65535.
    QTest::newRow("port out of range") << u"http://127.0.0.1:70000/"_s;
    QTest::newRow("port 0") << u"http://127.0.0.1:0/"_s;
    // Like the tcp row of portOf_data, a scheme with no port of its own and none given leaves no
    // port to try.
    QTest::newRow("scheme without a known port") << u"gopher://127.0.0.1/"_s;
}

void TestVerificaInternet::oddPathsAndQueriesStillReach_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("space in the path") << u"caixa 01/status"_s;
    QTest::newRow("braces in the query") << u"status?filtro={a}"_s;
    QTest::newRow("bar in the query") << u"status?a|b"_s;
    QTest::newRow("percent not escaping") << u"100%/ok"_s;
}

void TestVerificaInternet::oddPathsAndQueriesStillReach()
{
    QFETCH(QString, path);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    // The path is appended unescaped, so spaces, braces, a bar or a lone percent reach the URL
    // parser raw; the test expects host and port to be used anyway.
    QVERIFY(Network::isReachable(urlFor(u"127.0.0.1"_s, server.serverPort()) + path));
}

void TestVerificaInternet::unusableUrlsGiveFalse()
{
    QFETCH(QString, url);
    // The stand-in shows first that no row would reach a real name lookup.
    FakeResolver fake;
    // A working answer means only the URL itself can make canConnect return false here, not an
    // empty lookup.
    fake.answer = { QHostAddress(QHostAddress::LocalHost) };
    QVERIFY(!Network::canConnect(url, fake.resolver(), Network::ReachTimeoutMs));
    QCOMPARE(fake.asked, QStringList());
    // isReachable uses the real lookup; the empty asked list above is what shows that these rows
    // stop before any name is looked up.
    QVERIFY(!Network::isReachable(url));
}

void TestVerificaInternet::portOf_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("port");
    QTest::newRow("http") << u"http://example.test/"_s << 80;
    QTest::newRow("https") << u"https://example.test/"_s << 443;
    QTest::newRow("ftp") << u"ftp://example.test/"_s << 21;
    // The scheme is matched without regard to case.
    QTest::newRow("scheme in capitals") << u"HTTPS://example.test/"_s << 443;
    QTest::newRow("given port wins") << u"https://example.test:8443/"_s << 8443;
    QTest::newRow("other scheme with a port") << u"tcp://example.test:5432"_s << 5432;
    // -1 stands for no port: the scheme has no default and the URL gives none.
    QTest::newRow("other scheme without one") << u"tcp://example.test"_s << -1;
}

void TestVerificaInternet::portOf()
{
    QFETCH(QString, url);
    QFETCH(int, port);
    QCOMPARE(Network::portOf(QUrl(url)), port);
}

void TestVerificaInternet::hostNamesGoThroughTheResolver()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    FakeResolver fake;
    fake.answer = { QHostAddress(QHostAddress::LocalHost) };
    QVERIFY(Network::canConnect(
        urlFor(u"caixa01.velmo.test"_s, server.serverPort()), fake.resolver(), Network::ReachTimeoutMs));
    // The name reaches the resolver exactly once and unchanged, with no lookup for the literal
    // parts of the URL.
    QCOMPARE(fake.asked, QStringList{ u"caixa01.velmo.test"_s });
}

void TestVerificaInternet::unknownHostGivesFalse()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    FakeResolver fake; // knows no name
    QVERIFY(!Network::canConnect(
        urlFor(u"unknown.velmo.test"_s, server.serverPort()), fake.resolver(), Network::ReachTimeoutMs));
    // One lookup was made, so the false came from the empty answer and not from the URL.
    QCOMPARE(fake.asked.size(), 1);
}

void TestVerificaInternet::laterAddressesAreTried()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    FakeResolver fake;
    // Nothing listens on 127.0.0.2 (still loopback), so the first address is
    // refused and the second one answers.
    fake.answer = { QHostAddress(u"127.0.0.2"_s), QHostAddress(QHostAddress::LocalHost) };
    // Succeeding here requires canConnect to go on after the first address fails.
    QVERIFY(Network::canConnect(
        urlFor(u"caixa01.velmo.test"_s, server.serverPort()), fake.resolver(), Network::ReachTimeoutMs));
}

void TestVerificaInternet::lateLookupGivesNoAddresses()
{
    // Shared with the lookup, which ends after this test.
    const auto release = std::make_shared<QSemaphore>();
    const QList<QHostAddress> found = Network::resolveWithin(
        [release] {
            release->acquire();
            return QList<QHostAddress>{ QHostAddress(QHostAddress::LocalHost) };
        },
        10);
    // Releasing only after resolveWithin returns lets the abandoned lookup finish instead of
    // waiting forever.
    release->release();
    QCOMPARE(found, QList<QHostAddress>());
}

void TestVerificaInternet::lookupInsideAFullPoolIsAnswered()
{
    // Every thread of the pool is taken by a caller that waits for a lookup:
    // the lookup must not need a thread of that pool.
    const QList<QHostAddress> addresses{ QHostAddress(u"127.0.0.9"_s) };
    QList<QHostAddress> found;
    QSemaphore finished;
    QThreadPool *global = QThreadPool::globalInstance();
    const int globalThreads = global->maxThreadCount();
    // With one thread, the task below takes the whole pool, so a lookup queued on this pool could
    // never start.
    global->setMaxThreadCount(1);
    global->start([&] {
        found = Network::resolveWithin([&addresses] { return addresses; }, 2000);
        finished.release();
    });
    // 10 seconds, well above the 2000 ms budget, so a hang shows up as a failure instead of
    // stalling the run.
    const bool answered = finished.tryAcquire(1, 10000);
    // Restored before QVERIFY, because a failing QVERIFY returns at once and would leave the pool
    // shrunk.
    global->setMaxThreadCount(globalThreads);
    QVERIFY(answered);
    // found is written on the pool thread before finished is released, and the acquire above makes
    // that write visible here.
    QCOMPARE(found, addresses);
}

void TestVerificaInternet::silentAddressLeavesTimeForTheNext()
{
#ifdef Q_OS_LINUX
    // A listening socket whose queue is full drops further connection
    // attempts unanswered: an address that neither accepts nor refuses.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const quint16 port = server.serverPort();
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(silent >= 0);
    const auto closeSilent = qScopeGuard([silent] { ::close(silent); });
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = htonl(0x7F000003); // 127.0.0.3
    if (::bind(silent, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0)
        QSKIP("cannot bind 127.0.0.3 on this machine");
    // A backlog of 0 asks for the smallest queue the kernel allows.
    QVERIFY(::listen(silent, 0) == 0);
    // Keeping the filler sockets alive keeps their connections, finished or pending, in the queue
    // until the test ends.
    QList<std::shared_ptr<QTcpSocket>> fillers;
    for (int i = 0; i < 3; ++i) {
        auto filler = std::make_shared<QTcpSocket>();
        filler->setProxy(QNetworkProxy::NoProxy);
        filler->connectToHost(QHostAddress(u"127.0.0.3"_s), port);
        // The result is ignored: a filler may stay pending, which fills the queue just as well.
        filler->waitForConnected(200);
        fillers << filler;
    }
    {
        QTcpSocket probe;
        probe.setProxy(QNetworkProxy::NoProxy);
        probe.connectToHost(QHostAddress(u"127.0.0.3"_s), port);
        // Only a timeout shows a silent address; a connect or a refusal means the queue did not
        // drop the attempt, and the test cannot work.
        if (probe.waitForConnected(300) || probe.error() != QAbstractSocket::SocketTimeoutError)
            QSKIP("this machine answers every connection on loopback");
    }

    FakeResolver fake;
    // The silent address comes first, then the listening server on the same port.
    fake.answer = { QHostAddress(u"127.0.0.3"_s), QHostAddress(QHostAddress::LocalHost) };
    // 2000 ms in total: the test expects the silent address not to use up the whole budget,
    // leaving time to connect to 127.0.0.1.
    QVERIFY(Network::canConnect(urlFor(u"caixa01.velmo.test"_s, port), fake.resolver(), 2000));
#else
    QSKIP("needs a socket queue that drops connection attempts");
#endif
}

void TestVerificaInternet::timelyLookupGivesItsAddresses()
{
    const QList<QHostAddress> addresses{ QHostAddress(u"127.0.0.7"_s), QHostAddress(QHostAddress::LocalHostIPv6) };
    // The comparison also checks order: IPv4 first, then IPv6, exactly as the lookup gave them.
    QCOMPARE(Network::resolveWithin([&addresses] { return addresses; }, Network::ReachTimeoutMs), addresses);
}

QTEST_GUILESS_MAIN(TestVerificaInternet)
#include "tst_verificainternet.moc"
