// The Time Protocol client against a server on loopback: the instant of each count, short and
// long answers, silence until the time-out, a refused port, names through the resolver seam,
// and the same counts read by rdate.
#include "platform/net/hostlookup.h"
#include "platform/net/timeclient.h"
#include "tests/support/timeserver.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using platform::net::TimeClient;
using testsupport::TimeServer;

namespace {

// The instant for count 0xEBF93C70. It is the expected answer wherever a test serves that count.
const QDateTime Utc2025(QDate(2025, 6, 15), QTime(12, 34, 56), Qt::UTC);

struct CountCase
{
    std::uint32_t count;
    QDateTime instant;
};

// Counts the server sends, each paired with the instant the client must report. After 0xFFFFFFFF,
// which is 06:28:15, the count wraps, so count 0 must read one second later and 0x7FFFFFFF lands
// in 2104, not in the past.
const CountCase Counts[] = {
    {0xEBF93C70u, Utc2025},
    {0x83AA7E80u, QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC)},
    {0xFFFFFFFFu, QDateTime(QDate(2036, 2, 7), QTime(6, 28, 15), Qt::UTC)},
    // From here on the count has wrapped.
    {0x00000000u, QDateTime(QDate(2036, 2, 7), QTime(6, 28, 16), Qt::UTC)},
    {0x7FFFFFFFu, QDateTime(QDate(2104, 2, 26), QTime(9, 42, 23), Qt::UTC)},
};

// Names the test knows; every other one is unknown. Records what was asked.
class NameTable
{
public:
    // Replaces the process-wide host lookup for the lifetime of this object and restores the
    // previous one on destruction. Answers are queued to the context's event loop, so done never
    // runs inside the call. A name missing from the table is answered with an empty list.
    explicit NameTable(QMap<QString, QList<QHostAddress>> names) : m_names(std::move(names))
    {
        m_previous = platform::net::setHostLookup(
            [this](const QString &name, QObject *context, platform::net::LookupDone done) {
                asked << name;
                // When silent, done is never called, so only the client's own time-out can end the
                // query.
                if (m_silent)
                    return;
                QMetaObject::invokeMethod(
                    context, [done, addresses = m_names.value(name)] { done(addresses); },
                    Qt::QueuedConnection);
            });
    }
    ~NameTable() { platform::net::setHostLookup(std::move(m_previous)); }
    void setSilent() { m_silent = true; }
    QStringList asked;

private:
    QMap<QString, QList<QHostAddress>> m_names;
    bool m_silent = false;
    platform::net::HostLookup m_previous;
};

struct Outcome
{
    bool finished = false;
    bool succeeded = false;
    QDateTime answer;
    QString error;
    qint64 elapsedMs = 0;
};

// Runs one query on a fresh client. finished must not fire inside query(), and must fire exactly
// once, with the 20 ms wait there to catch a second emission. The wait allows the time-out plus
// ten seconds, so a hang shows as finished being false.
Outcome runQuery(const QString &host, int port, qint64 timeOutMs = 10000)
{
    TimeClient client;
    client.setHost(host);
    client.setPort(port);
    client.setTimeOut(timeOutMs);
    QSignalSpy finished(&client, &TimeClient::finished);
    QElapsedTimer timer;
    timer.start();
    client.query();
    EXPECT_EQ(finished.count(), 0) << "finished() only on the event loop";
    Outcome outcome;
    outcome.finished = finished.wait(int(timeOutMs) + 10000);
    outcome.elapsedMs = timer.elapsed();
    outcome.succeeded = client.succeeded();
    outcome.answer = client.answer();
    outcome.error = client.errorString();
    EXPECT_FALSE(client.isRunning());
    QTest::qWait(20);
    EXPECT_EQ(finished.count(), 1) << "one finished() a query";
    return outcome;
}

// A port on loopback where nothing listens.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

// One server answers all cases, with each count queued just before its query.
TEST(TimeClientTest, EachCountGivesItsInstant)
{
    TimeServer server;
    for (const CountCase &c : Counts) {
        SCOPED_TRACE(QByteArray::number(c.count, 16).toStdString());
        server.thenCount(c.count);
        const Outcome outcome = runQuery("127.0.0.1", server.port());
        ASSERT_TRUE(outcome.finished);
        EXPECT_TRUE(outcome.succeeded) << outcome.error.toStdString();
        EXPECT_EQ(outcome.answer, c.instant);
        EXPECT_EQ(outcome.answer.timeSpec(), Qt::UTC);
    }
}

TEST(TimeClientTest, AnswersOfOtherLengths)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        bool close;
        bool succeeds;
    };
    // A fifth byte is ignored, and four bytes suffice even while the server keeps the connection
    // open. A close with fewer than four bytes must fail with an error text.
    const Case cases[] = {
        {"five bytes: the first four count", TimeServer::countBytes(0xEBF93C70u) + "\x01", true,
         true},
        {"four bytes, then the server stays open", TimeServer::countBytes(0xEBF93C70u), false,
         true},
        {"closed without data", {}, true, false},
        {"closed after three bytes", TimeServer::countBytes(0xEBF93C70u).left(3), true, false},
    };
    TimeServer server;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server.then({c.bytes, c.close});
        const Outcome outcome = runQuery("127.0.0.1", server.port());
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.succeeded, c.succeeds) << outcome.error.toStdString();
        if (c.succeeds)
            EXPECT_EQ(outcome.answer, Utc2025);
        else
            EXPECT_FALSE(outcome.error.isEmpty());
    }
}

TEST(TimeClientTest, SilenceFailsAtTheTimeOutAndNotBefore)
{
    TimeServer server;
    server.thenSilence();
    const Outcome outcome = runQuery("127.0.0.1", server.port(), 300);
    ASSERT_TRUE(outcome.finished);
    EXPECT_FALSE(outcome.succeeded);
    // Elapsed time of at least 300 ms shows the client did not give up early, and the single
    // connection shows it did not retry.
    EXPECT_GE(outcome.elapsedMs, 300);
    EXPECT_EQ(server.connections(), 1);
    // The late answer of the dropped connection is not taken for the next query's.
    server.release(TimeServer::countBytes(0));
    server.thenCount(0xEBF93C70u);
    EXPECT_EQ(runQuery("127.0.0.1", server.port()).answer, Utc2025);
}

TEST(TimeClientTest, ARefusedPortFailsAtOnce)
{
    // With a 60 s time-out, finishing within 5 s shows that the refusal, not the timer, ended the
    // query.
    const Outcome outcome = runQuery("127.0.0.1", closedPort(), 60000);
    ASSERT_TRUE(outcome.finished);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_LT(outcome.elapsedMs, 5000);
}

TEST(TimeClientTest, PortsOutsideTheRangeFailWithoutAConnection)
{
    TimeServer server;
    // 65536 + the server's port would reach the server if it were cut to 16 bits.
    for (int port : {0, -1, 65536 + server.port()}) {
        SCOPED_TRACE(port);
        const Outcome outcome = runQuery("127.0.0.1", port);
        ASSERT_TRUE(outcome.finished);
        EXPECT_FALSE(outcome.succeeded);
    }
    // None of the three ports produced a connection to the server.
    EXPECT_EQ(server.connections(), 0);
}

TEST(TimeClientTest, NamesGoThroughTheResolver)
{
    TimeServer server;
    NameTable names({{"time.example", {QHostAddress("127.0.0.1")}},
                     // The first address refuses: the next one is tried.
                     {"two.example", {QHostAddress("127.0.0.2"), QHostAddress("127.0.0.1")}}});

    const Outcome known = runQuery("time.example", server.port());
    EXPECT_TRUE(known.succeeded) << known.error.toStdString();
    EXPECT_EQ(known.answer, Utc2025);

    const Outcome second = runQuery("two.example", server.port());
    EXPECT_TRUE(second.succeeded) << second.error.toStdString();

    const Outcome unknown = runQuery("no-such-host.example", server.port(), 60000);
    ASSERT_TRUE(unknown.finished);
    EXPECT_FALSE(unknown.succeeded);
    EXPECT_LT(unknown.elapsedMs, 5000);

    // An empty host must fail without reaching the resolver, as the list checked below shows.
    const Outcome empty = runQuery("", server.port());
    ASSERT_TRUE(empty.finished);
    EXPECT_FALSE(empty.succeeded);

    EXPECT_EQ(names.asked, QStringList({"time.example", "two.example", "no-such-host.example"}))
        << "addresses and empty names never reach the resolver";
    EXPECT_EQ(server.connections(), 2);
}

TEST(TimeClientTest, TheTimeOutAlsoBoundsTheLookup)
{
    NameTable names({});
    names.setSilent();
    // The resolver never answers, so port 37 is never tried, and failing no sooner than 300 ms
    // shows the time-out covers the lookup.
    const Outcome outcome = runQuery("slow.example", 37, 300);
    ASSERT_TRUE(outcome.finished);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_GE(outcome.elapsedMs, 300);
}

// rdate (in print-only mode) reads the same counts as the same instants.
TEST(TimeClientTest, RdateReadsTheSameInstants)
{
    TimeServer server;
    for (const CountCase &c : Counts) {
        SCOPED_TRACE(QByteArray::number(c.count, 16).toStdString());
        server.thenCount(c.count);
        QProcess rdate;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TZ", "UTC");
        env.insert("LC_ALL", "C");
        rdate.setProcessEnvironment(env);
        // rdate is run in print-only mode against the server's port. TZ and LC_ALL fix the printed
        // zone and the English names.
        rdate.start("rdate", {"-p", "-o", QString::number(server.port()), "127.0.0.1"});
        ASSERT_TRUE(rdate.waitForStarted(10000)) << "rdate is not installed";
        ASSERT_TRUE(QTest::qWaitFor([&] { return rdate.state() == QProcess::NotRunning; }, 10000));
        ASSERT_EQ(rdate.exitCode(), 0) << rdate.readAllStandardError().toStdString();
        // "Thu Feb  7 06:28:16 UTC 2036"
        const QString out = QString::fromLatin1(rdate.readAllStandardOutput());
        // simplified() folds the double space before a one-digit day. The zone word at index 4 is
        // then dropped, leaving a form QLocale::c() can parse.
        QStringList words = out.simplified().split(' ');
        ASSERT_EQ(words.size(), 6) << out.toStdString();
        EXPECT_EQ(words.takeAt(4), "UTC");
        const QString shown = words.join(' ');
        const QDateTime read =
            QLocale::c().toDateTime(shown, QStringLiteral("ddd MMM d HH:mm:ss yyyy"));
        ASSERT_TRUE(read.isValid()) << out.toStdString();
        // The parsed value is re-tagged as UTC before comparing. The static instantOfCount must
        // agree with both rdate and the table.
        EXPECT_EQ(QDateTime(read.date(), read.time(), Qt::UTC), c.instant) << out.toStdString();
        EXPECT_EQ(TimeClient::instantOfCount(c.count), c.instant);
    }
}
