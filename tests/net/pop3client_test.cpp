// The POP3 client against scripted peers (transcripts of both sides) and a real dovecot.
#include "clientlog.h"

#include "tests/support/files.h"
#include "tests/support/mailservers.h"
#include "tests/support/scriptedpeer.h"

#include <QHostAddress>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using platform::net::Pop3Client;
using testsupport::DovecotServer;
using testsupport::FakeNetwork;
using testsupport::ScriptedPeer;

namespace {

const QString FixtureDir = QStringLiteral(MIROBEL_SOURCE_DIR "/tests/fixtures/mail/");

QByteArray fixture(const QString &name)
{
    return testsupport::readFile(FixtureDir + name);
}

// Every client logs in as "alice" with "secret", the USER and PASS lines the scripted peers
// expect; timeOut is in milliseconds, the 300 used below showing up in the errors as "300 ms".
std::unique_ptr<Pop3Client> client(const QString &host, quint16 port = 110, int timeOut = 10000)
{
    auto pop3 = std::make_unique<Pop3Client>();
    pop3->setHost(host);
    pop3->setPort(port);
    pop3->setUserId(QStringLiteral("alice"));
    pop3->setPassword(QStringLiteral("secret"));
    pop3->setTimeOut(timeOut);
    return pop3;
}

class Pop3Dovecot : public ::testing::Test
{
protected:
    // An assertion failing in SetUp ends the test before its body runs, so no test talks to a
    // server that did not start.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
    }

    DovecotServer server;
};

} // namespace

TEST(Pop3Client, SessionReadsAsATranscript)
{
    FakeNetwork network;
    ScriptedPeer peer;
    network.route("pop.example.test", peer.port());
    login(peer);
    // The RETR reply comes in three raw pieces, the second ending in a bare CR whose LF arrives
    // with the third, so the client must join a CRLF split across reads; ".." and "...two" also
    // test unstuffing.
    peer.expect("RETR 1")
        .sayRaw("+OK 40 octets\r\nSubject: dots\r\n\r\n..\r\n")
        .sayRaw("...two\r")
        .sayRaw("\nend\r\n.\r\n")
        .expect("TOP 2 0")
        .say("+OK")
        .say("From: b@example.org")
        .say("Subject: second")
        .say("")
        .say(".")
        .expect("LIST 2")
        .say("+OK 2 280")
        .expect("DELE 1")
        .say("+OK marked")
        .expect("QUIT")
        .say("+OK bye")
        .hangUp();

    auto pop3 = client("pop.example.test");
    ClientLog log(pop3.get());
    pop3->connectToServer();
    ASSERT_TRUE(log.waitFor("connected"));
    EXPECT_EQ(pop3->messageCount(), 2);
    pop3->retrieve(1);
    ASSERT_TRUE(log.waitFor("retrieved 1"));
    // The data block comes back with one leading dot taken off each dot line and without the
    // closing "." line.
    EXPECT_EQ(log.messages.value(0), "Subject: dots\r\n\r\n.\r\n..two\r\nend\r\n");
    pop3->summarize(2);
    // summarize sends "TOP 2 0" for the header and then "LIST 2" for the size; the event carries
    // the size from LIST.
    ASSERT_TRUE(log.waitFor("summary 2 280"));
    EXPECT_EQ(log.headers.value(0), "From: b@example.org\r\nSubject: second\r\n\r\n");
    // A message counts as deleted only after the server has accepted DELE.
    EXPECT_FALSE(pop3->isDeleted(1));
    pop3->remove(1);
    ASSERT_TRUE(log.waitFor("removed 1"));
    EXPECT_TRUE(pop3->isDeleted(1));
    pop3->disconnectFromServer();
    ASSERT_TRUE(log.waitFor("disconnected"));
    // The events come in request order, and disconnecting gives its own "disconnected" event after
    // QUIT is answered.
    EXPECT_EQ(log.events, (QStringList{"connected", "retrieved 1", "summary 2 280", "removed 1",
                                       "disconnected"}));
    EXPECT_TRUE(peer.finished());
    EXPECT_TRUE(peer.mismatches().isEmpty()) << peer.mismatches().join('\n').toStdString();
    EXPECT_FALSE(pop3->isConnected());
    // Disconnecting resets the message count to 0.
    EXPECT_EQ(pop3->messageCount(), 0);
}

TEST(Pop3Client, RequestsOutOfTurnFailWithoutTouchingTheServer)
{
    FakeNetwork network;
    ScriptedPeer peer;
    network.route("pop.example.test", peer.port());
    login(peer);
    peer.expect("RETR 2"); // and never answers

    auto pop3 = client("pop.example.test");
    ClientLog log(pop3.get());
    // Asked before connecting, retrieve fails with "not connected", and the failure is reported
    // through the event loop, not inside the call.
    pop3->retrieve(1);
    EXPECT_TRUE(log.events.isEmpty()); // failures come from the event loop, as answers do
    ASSERT_TRUE(log.waitFor("failed"));
    pop3->connectToServer();
    ASSERT_TRUE(log.waitFor("connected"));
    // 0 and 3 lie outside the messages the login reported, so both fail at once without a command
    // being sent.
    for (int n : {0, 3})
        pop3->retrieve(n);
    pop3->retrieve(2);
    // RETR 2 is never answered and stays pending, so this DELE is refused as "another request is
    // still running".
    pop3->remove(1); // while RETR 2 waits
    // Four "failed" events, matching the four errors below in order.
    ASSERT_TRUE(log.waitFor("failed", 4));
    EXPECT_EQ(log.errors,
              (QStringList{"POP3 server pop.example.test: not connected",
                           "POP3 server pop.example.test: there is no message 0",
                           "POP3 server pop.example.test: there is no message 3",
                           "POP3 server pop.example.test: another request is still running"}));
    // No mismatches means the peer got nothing beyond the commands its script expects, so none of
    // the refused requests reached it.
    EXPECT_TRUE(peer.mismatches().isEmpty()) << peer.mismatches().join('\n').toStdString();
}

TEST(Pop3Client, LineBreaksInTheLoginAreRefusedBeforeTheyReachTheServer)
{
    FakeNetwork network;
    ScriptedPeer peer;
    network.route("pop.example.test", peer.port());
    peer.say("+OK POP3 ready");
    auto pop3 = client("pop.example.test");
    // A CRLF in the password would end the PASS line and start another command, so the login must
    // be refused before USER or PASS is sent.
    pop3->setPassword(QStringLiteral("secret\r\nDELE 1"));
    ClientLog log(pop3.get());
    pop3->connectToServer();
    ASSERT_TRUE(log.waitFor("failed"));
    // The refusal is reported as a failed authentication.
    EXPECT_EQ(log.events, (QStringList{"authenticationFailed", "failed"}));
    EXPECT_TRUE(peer.received().isEmpty());
}

TEST(Pop3Client, ASlotMayDeleteTheClient)
{
    FakeNetwork network;
    ScriptedPeer peer;
    network.route("pop.example.test", peer.port());
    login(peer);
    peer.expect("RETR 1").say("+OK").say("body").say(".").hangUp();
    // release gives up the unique_ptr's ownership; the QPointer turns null once the object is
    // deleted, which is how the test sees the delete happen.
    QPointer<Pop3Client> pop3 = client("pop.example.test").release();
    QObject::connect(pop3, &Pop3Client::connected, [&] { pop3->retrieve(1); });
    // The slot deletes the client while it is emitting its own signal; the test waits for the
    // QPointer to go null within 10 seconds.
    QObject::connect(pop3, &Pop3Client::retrieved, [&] { delete pop3; });
    pop3->connectToServer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pop3.isNull(); }, 10000));
}

// Each way a session can fail, and the signals it gives in order.
TEST(Pop3Client, FailuresGiveTheirSignalsInOrder)
{
    struct Case
    {
        const char *name;
        // Sets the peer up (script, route); returns the host to use.
        std::function<QString(FakeNetwork &, ScriptedPeer &)> setUp;
        // What the client is asked once connected (nothing when the opening fails).
        std::function<void(Pop3Client &)> request;
        QStringList events;
        const char *error;
    };
    // Routes the fake host name to the peer and returns it as the host for the client.
    const auto routed = [](FakeNetwork &network, ScriptedPeer &peer) {
        network.route("pop.example.test", peer.port());
        return QStringLiteral("pop.example.test");
    };
    const auto retrieveOne = [](Pop3Client &pop3) { pop3.retrieve(1); };
    // The opening failures end in "failed" without "connected"; a lost request gets "connected",
    // "failed" and then "disconnected".
    const QStringList openingFailed{"connectionFailed", "failed"};
    const QStringList requestLost{"connected", "failed", "disconnected"};
    const Case cases[] = {
        {"unresolvable host", unknownHost, {}, {"invalidHost", "failed"}, "host not found"},
        {"refused port", closedPort, {}, openingFailed, "refused"},
        {"refused greeting",
         [&](FakeNetwork &network, ScriptedPeer &peer) {
             // A "-ERR" greeting is reported as a failed authentication, not a connection failure.
             peer.say("-ERR go away");
             return routed(network, peer);
         },
         {},
         {"authenticationFailed", "failed"},
         "refused the connection: go away"},
        {"wrong password",
         [&](FakeNetwork &network, ScriptedPeer &peer) {
             peer.say("+OK")
                 .expect("USER alice")
                 .say("+OK")
                 .expect("PASS secret")
                 .say("-ERR [AUTH] Authentication failed.");
             return routed(network, peer);
         },
         {},
         {"authenticationFailed", "failed"},
         "refused the login"},
        {"silence at the greeting",
         [&](FakeNetwork &network, ScriptedPeer &peer) { return routed(network, peer); },
         {},
         openingFailed,
         "no answer within 300 ms"},
        {"garbage greeting",
         [&](FakeNetwork &network, ScriptedPeer &peer) {
             peer.say("SSH-2.0-OpenSSH_9.2");
             return routed(network, peer);
         },
         {},
         openingFailed,
         "unreadable reply \"SSH-2.0-OpenSSH_9.2\""},
        {"bad STAT",
         [&](FakeNetwork &network, ScriptedPeer &peer) {
             // The expected error shows that "lots" reached the STAT parser and was refused, which
             // ends the opening.
             login(peer, "+OK lots");
             return routed(network, peer);
         },
         {},
         openingFailed,
         "bad STAT reply \"lots\""},
        {"drop during the login",
         [&](FakeNetwork &network, ScriptedPeer &peer) {
             peer.say("+OK").expect("USER alice").hangUp();
             return routed(network, peer);
         },
         {},
         openingFailed,
         "closed the connection"},
        {"drop in RETR",
         [&](FakeNetwork &network, ScriptedPeer &peer) {
             login(peer);
             // The peer hangs up in the middle of the RETR data block, before the closing "."
             // line.
             peer.expect("RETR 1").say("+OK").say("Subject: cut").hangUp();
             return routed(network, peer);
         },
         retrieveOne, requestLost, "closed the connection"},
        {"silence in RETR",
         [&](FakeNetwork &network, ScriptedPeer &peer) {
             login(peer);
             // The block never ends, so the 300 ms limit ends the request and the session.
             peer.expect("RETR 1").say("+OK").say("Subject: and then nothing");
             return routed(network, peer);
         },
         retrieveOne, requestLost, "no answer within 300 ms"},
        {"disconnect while RETR runs",
         [&](FakeNetwork &network, ScriptedPeer &peer) {
             login(peer);
             peer.expect("RETR 1").say("+OK").say("Subject: slow");
             return routed(network, peer);
         },
         [](Pop3Client &pop3) {
             pop3.retrieve(1);
             // The disconnect comes 50 ms in, while RETR still waits for the rest of its block.
             QTimer::singleShot(50, &pop3, [&pop3] { pop3.disconnectFromServer(); });
         },
         requestLost, "closed before the server answered"},
        {"garbage in LIST",
         [&](FakeNetwork &network, ScriptedPeer &peer) {
             login(peer);
             // TOP succeeds, but the LIST answer names message 7 instead of 1 and is refused; the
             // session stays open.
             peer.expect("TOP 1 0").say("+OK").say(".").expect("LIST 1").say("+OK 7 100");
             return routed(network, peer);
         },
         [](Pop3Client &pop3) { pop3.summarize(1); },
         {"connected", "failed"},
         "bad LIST reply \"7 100\""},
        {"refused RETR",
         [&](FakeNetwork &network, ScriptedPeer &peer) {
             login(peer);
             peer.expect("RETR 1").say("-ERR no such message");
             return routed(network, peer);
         },
         retrieveOne,
         {"connected", "failed"},
         "refused message 1: no such message"},
        {"refused DELE",
         [&](FakeNetwork &network, ScriptedPeer &peer) {
             login(peer);
             peer.expect("DELE 1").say("-ERR locked");
             return routed(network, peer);
         },
         [](Pop3Client &pop3) { pop3.remove(1); },
         {"connected", "failure", "failed"},
         "refused to delete message 1: locked"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeNetwork network;
        ScriptedPeer peer;
        const QString host = c.setUp(network, peer);
        // A 300 ms time limit keeps the silent cases short and matches the "300 ms" in their
        // errors.
        auto pop3 = client(host, 110, 300);
        ClientLog log(pop3.get());
        if (c.request)
            QObject::connect(pop3.get(), &Pop3Client::connected, [&] { c.request(*pop3); });
        pop3->connectToServer();
        ASSERT_TRUE(log.waitFor("failed"));
        // A short wait so that any event arriving late after the failure is caught in the
        // comparison.
        QTest::qWait(20); // nothing more comes after the failure
        EXPECT_EQ(log.events, c.events);
        ASSERT_EQ(log.errors.size(), 1);
        EXPECT_TRUE(log.errors[0].startsWith("POP3 server " + host + ": "))
            << log.errors[0].toStdString();
        EXPECT_TRUE(log.errors[0].contains(QString::fromUtf8(c.error), Qt::CaseInsensitive))
            << log.errors[0].toStdString();
        // POP3 removes marked messages only when QUIT is answered, so no failure path may send it.
        EXPECT_FALSE(peer.received().contains("QUIT")); // the server keeps what was marked
        // A refusal leaves the session open; anything else ends it.
        EXPECT_EQ(pop3->isConnected(),
                  c.events.first() == "connected" && !c.events.contains("disconnected"));
        EXPECT_TRUE(peer.mismatches().isEmpty()) << peer.mismatches().join('\n').toStdString();
    }
}

// The host name goes through the program's lookup, never the system's resolver; an address of
// it that refuses gives way to the next, and an attempt dropped while the name is looked up
// ignores the late answer.
TEST(Pop3Client, HostNamesResolveThroughTheLookupAndEveryAddressIsTried)
{
    ScriptedPeer peer; // on 127.0.0.1 only: 127.0.0.2 refuses its port
    login(peer, "+OK 0 0");
    QStringList asked;
    QList<std::function<void()>> answers;
    // The lookup is replaced by one that records each name and holds its answer back for the test
    // to release; setHostLookup returns the lookup it replaces.
    const platform::net::HostLookup previous = platform::net::setHostLookup(
        [&](const QString &name, QObject *context, platform::net::LookupDone done) {
            asked << name;
            // The QPointer drops the answer when the context object is gone, so a late answer
            // never reaches a destroyed object.
            answers << [context = QPointer<QObject>(context), done] {
                if (context)
                    done({QHostAddress(QStringLiteral("127.0.0.2")),
                          QHostAddress(QStringLiteral("127.0.0.1"))});
            };
        });
    // The guard puts the previous lookup back when the test ends, also when an ASSERT returns
    // early.
    const auto restore = qScopeGuard([&] { platform::net::setHostLookup(previous); });

    auto pop3 = client("pop.example.test", peer.port());
    ClientLog log(pop3.get());
    pop3->connectToServer();
    pop3->abort(); // dropped during the lookup: it fails, and its answer opens nothing
    ASSERT_EQ(answers.size(), 1);
    // The held answer is released after the abort; only "failed" may come of it, with no
    // connection opened.
    answers.takeFirst()();
    QTest::qWait(20);
    EXPECT_EQ(log.take(), QStringList{"failed"});
    EXPECT_FALSE(pop3->isBusy());

    pop3->connectToServer();
    QTest::qWait(20);
    ASSERT_EQ(answers.size(), 1);
    answers.takeFirst()();
    ASSERT_TRUE(log.waitFor("connected"));
    // The name is looked up once per attempt.
    EXPECT_EQ(asked, (QStringList{"pop.example.test", "pop.example.test"}));
    EXPECT_EQ(log.events, QStringList{"connected"});
    EXPECT_TRUE(peer.mismatches().isEmpty()) << peer.mismatches().join('\n').toStdString();
}

TEST_F(Pop3Dovecot, RetrievesDeletesAndQuitsOnARealServer)
{
    // The three fixtures are delivered in order and are expected back as messages 1 to 3.
    const QList<QByteArray> delivered{fixture("dot_lines.eml"), fixture("utf8_subject.eml"),
                                      fixture("same_name_attachments.eml")};
    for (const QByteArray &message : delivered)
        ASSERT_TRUE(server.deliver(message));

    auto pop3 = client(QStringLiteral("127.0.0.1"), server.port());
    ClientLog log(pop3.get());
    pop3->connectToServer();
    ASSERT_TRUE(log.waitFor("connected")) << log.errors.join('\n').toStdString();
    ASSERT_EQ(pop3->messageCount(), 3);
    for (int n = 1; n <= 3; ++n) {
        pop3->retrieve(n);
        ASSERT_TRUE(log.waitFor(QStringLiteral("retrieved %1").arg(n)));
    }
    EXPECT_EQ(log.messages, delivered); // dot lines come back unstuffed, byte for byte
    pop3->summarize(2);
    // The summary size equals the length of the whole message in bytes.
    ASSERT_TRUE(log.waitFor(QStringLiteral("summary 2 %1").arg(delivered[1].size())))
        << log.events.join(' ').toStdString();
    // The header runs up to and including the blank line that ends it, the same cut the TOP reply
    // gives.
    const QByteArray header = delivered[1].left(delivered[1].indexOf("\r\n\r\n") + 4);
    EXPECT_EQ(log.headers.value(0), header);

    pop3->remove(1);
    ASSERT_TRUE(log.waitFor("removed 1"));
    // dovecot refuses a message marked deleted, and the session goes on.
    pop3->remove(1);
    ASSERT_TRUE(log.waitFor("failed"));
    EXPECT_EQ(log.take(), (QStringList{"connected", "retrieved 1", "retrieved 2", "retrieved 3",
                                       QStringLiteral("summary 2 %1").arg(delivered[1].size()),
                                       "removed 1", "failure", "failed"}));
    EXPECT_TRUE(pop3->isConnected());
    // Retrieving a message marked deleted also fails, and the session still stays open.
    pop3->retrieve(1);
    ASSERT_TRUE(log.waitFor("failed"));
    EXPECT_TRUE(pop3->isConnected());

    pop3->disconnectFromServer();
    ASSERT_TRUE(log.waitFor("disconnected"));
    // QUIT made the deletion real.
    EXPECT_EQ(server.messages(), delivered.mid(1));
}

TEST_F(Pop3Dovecot, DroppingTheLineWithoutQuitKeepsDeletedMail)
{
    ASSERT_TRUE(server.deliver(fixture("dot_lines.eml")));
    auto pop3 = client(QStringLiteral("127.0.0.1"), server.port());
    ClientLog log(pop3.get());
    pop3->connectToServer();
    ASSERT_TRUE(log.waitFor("connected"));
    pop3->remove(1);
    ASSERT_TRUE(log.waitFor("removed 1"));
    // abort closes the line without QUIT; the events still end with "disconnected".
    pop3->abort();
    EXPECT_EQ(log.take(), (QStringList{"connected", "removed 1", "disconnected"}));
    QTest::qWait(200); // dovecot ends the session
    // Without QUIT the deletion was never made, so the message is still stored.
    EXPECT_EQ(server.messages().size(), 1);

    // A wrong password on the real server.
    pop3->setPassword(QStringLiteral("wrong"));
    pop3->connectToServer();
    ASSERT_TRUE(log.waitFor("failed"));
    // The real server's refusal gives the same events as the scripted "wrong password" case.
    EXPECT_EQ(log.take(), (QStringList{"authenticationFailed", "failed"}));
}
