/*
 * Checks that VelmoApplication turns any exception escaping an event handler into the text of its
 * error box, and then keeps processing events. Each data row pairs a handler that throws one kind
 * of exception with the text the box must show. The test queues the handler and then a callback
 * that sets a flag. A 5 ms timer meanwhile clicks OK on a modal QMessageBox named ErrorBox and
 * records its text. main builds VelmoApplication itself, so the test runs under it rather than
 * under a plain application.
 */
#include "VelmoApplication.h"
#include "VelmoError.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <new>
#include <stdexcept>

using namespace Qt::StringLiterals;

// Lets std::function<void()> be used as a QtTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(std::function<void()>)

// Whatever a handler throws reaches the application's one error box, and the
// application goes on.
class TestVelmoApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void uncaughtErrorsReachTheErrorBox_data();
    void uncaughtErrorsReachTheErrorBox();
};

void TestVelmoApplication::uncaughtErrorsReachTheErrorBox_data()
{
    QTest::addColumn<std::function<void()>>("handler");
    QTest::addColumn<QString>("shown");
    QTest::newRow("our error") << std::function<void()>([] { throw VelmoError(u"falha própria"_s); })
                               << u"falha própria"_s;
    QTest::newRow("std::exception") << std::function<void()>([] { throw std::runtime_error("falha da biblioteca"); })
                                    << u"falha da biblioteca"_s;
    QTest::newRow("bad_alloc") << std::function<void()>([] { throw std::bad_alloc(); }) << u"Memória insuficiente."_s;
    QTest::newRow("not an exception class") << std::function<void()>([] { throw 42; }) << u"Erro desconhecido."_s;
}

void TestVelmoApplication::uncaughtErrorsReachTheErrorBox()
{
    QFETCH(std::function<void()>, handler);
    QFETCH(QString, shown);

    QString seen;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Any other modal, or none, is left alone and the timer looks again 5 ms later.
        if (!box || box->objectName() != u"ErrorBox")
            return;
        seen = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    answer.start(5);
    bool after = false;
    // Both callbacks are queued for the event loop in this order; the flag is set only once the
    // loop has moved past the throwing handler.
    QTimer::singleShot(0, this, handler);
    QTimer::singleShot(0, this, [&after] { after = true; });
    // QTRY_VERIFY keeps processing events until the flag is set or its timeout passes.
    QTRY_VERIFY(after);
    QCOMPARE(seen, shown);
}

int main(int argc, char **argv)
{
    VelmoApplication app(argc, argv);
    TestVelmoApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_velmoapplication.moc"
