// The SMTP client against scripted peers (transcripts of both sides) and a real aiosmtpd whose
// stored messages Python's email package reads back.
#include "clientlog.h"

#include "tests/support/files.h"
#include "tests/support/mailservers.h"
#include "tests/support/process.h"
#include "tests/support/scriptedpeer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>

using platform::net::OutgoingMail;
using platform::net::SmtpClient;
using testsupport::FakeNetwork;
using testsupport::ScriptedPeer;

namespace {

// Builds a client with a fixed local name, so every script can expect exactly "EHLO
// desk.example.test" and "HELO desk.example.test". The time-out is passed through unchanged, and
// the failure table uses 300 ms so that a silent peer fails quickly.
std::unique_ptr<SmtpClient> client(const QString &host, quint16 port = 25, int timeOut = 10000)
{
    auto smtp = std::make_unique<SmtpClient>();
    smtp->setHost(host);
    smtp->setPort(port);
    smtp->setTimeOut(timeOut);
    smtp->setLocalName(QStringLiteral("desk.example.test"));
    return smtp;
}

// A minimal valid message with one recipient, a sender name and address, a subject and a one-line
// body. Tests copy it and change only the field under test.
OutgoingMail plainMail()
{
    OutgoingMail mail;
    mail.fromName = QStringLiteral("Anna");
    mail.fromAddress = QStringLiteral("anna@example.test");
    mail.to = {QStringLiteral("bob@example.test")};
    mail.subject = QStringLiteral("Hello");
    mail.body = QStringLiteral("Hi Bob");
    return mail;
}

} // namespace

// The peer's script must be matched in order and run to its end. On the client side, the log must
// hold exactly connected, sent and disconnected, in that order.
TEST(SmtpClient, SessionReadsAsATranscript)
{
    FakeNetwork network;
    ScriptedPeer peer;
    network.route("smtp.example.test", peer.port());
    greet(peer);
    // The second recipient is answered with 251 rather than 250. Because the send is still
    // expected to succeed, any such positive reply to RCPT has to be accepted.
    peer.expect("MAIL FROM:<anna@example.test>")
        .say("250 ok")
        .expect("RCPT TO:<bob@example.test>")
        .say("250 ok")
        .expect("RCPT TO:<carol@example.test>")
        .say("251 will forward")
        .expect("DATA")
        .say("354 go ahead")
        .expectData()
        .say("250 queued")
        .expect("QUIT")
        .say("221 bye")
        .hangUp();

    auto smtp = client("smtp.example.test");
    ClientLog log(smtp.get());
    smtp->connectToServer();
    ASSERT_TRUE(log.waitFor("connected"));
    OutgoingMail mail = plainMail();
    // The first recipient has spaces around it and the second is empty. Since the script expects
    // exactly two RCPT commands with bare addresses, recipients must be trimmed and empty ones
    // skipped.
    mail.to = {QStringLiteral(" bob@example.test "), QString(),
               QStringLiteral("carol@example.test")};
    // The body mixes LF, CR LF and a lone CR, and three of its lines start with dots. This
    // exercises both line-end normalisation and dot doubling.
    mail.body = QStringLiteral(".\n..two\r\n.three\rlast line");
    smtp->send(mail);
    ASSERT_TRUE(log.waitFor("sent")) << log.errors.join('\n').toStdString();
    smtp->disconnectFromServer();
    ASSERT_TRUE(log.waitFor("disconnected"));
    EXPECT_EQ(log.events, (QStringList{"connected", "sent", "disconnected"}));
    EXPECT_TRUE(peer.finished());
    EXPECT_TRUE(peer.mismatches().isEmpty()) << peer.mismatches().join('\n').toStdString();

    // Exactly one block between DATA and its end marker means exactly one message went over the
    // wire.
    ASSERT_EQ(peer.dataBlocks().size(), 1);
    const QByteArray data = peer.dataBlocks()[0];
    // CR LF line ends only, and every line that starts with a dot has it doubled.
    EXPECT_EQ(data.count('\r'), data.count("\r\n"));
    EXPECT_EQ(data.count('\n'), data.count("\r\n"));
    // Splitting on LF leaves a CR at the end of each piece, which does not matter because only the
    // start of each line is checked.
    for (const QByteArray &line : data.split('\n'))
        EXPECT_TRUE(!line.startsWith('.') || line.startsWith("..")) << line.constData();
    EXPECT_TRUE(data.contains("\r\nX-Mailer: Mirobel 1.15\r\n"));
    // Traced: ".\n" becomes "..\r\n", "..two\r\n" becomes "...two\r\n", ".three\r" becomes
    // "..three\r\n", and the unterminated "last line" gains a closing CR LF.
    EXPECT_TRUE(data.contains("\r\n..\r\n...two\r\n..three\r\nlast line\r\n"));
}

// Neither a refused recipient nor a refused message may end the session. After each refusal the
// client must send RSET, and the second send must reuse the same connection.
TEST(SmtpClient, HeloFollowsARefusedEhloAndARefusedMessageLeavesTheSessionUsable)
{
    FakeNetwork network;
    ScriptedPeer peer;
    network.route("smtp.example.test", peer.port());
    peer.say("220 old server")
        .expect("EHLO desk.example.test")
        .say("502 unknown command")
        .expect("HELO desk.example.test")
        .say("250 hello")
        .expect("MAIL FROM:<anna@example.test>")
        .say("250 ok")
        .expect("RCPT TO:<bob@example.test>")
        .say("550 no such user")
        .expect("RSET")
        .expect("MAIL FROM:<anna@example.test>")
        .say("250 reset") // the answer to RSET comes late, and is not taken for MAIL's
        .say("250 ok")
        .expect("RCPT TO:<bob@example.test>")
        .say("250 ok")
        .expect("DATA")
        .say("354 go")
        .expectData()
        .say("554 rejected as spam")
        .expect("RSET")
        .say("250 reset");

    auto smtp = client("smtp.example.test");
    ClientLog log(smtp.get());
    smtp->connectToServer();
    ASSERT_TRUE(log.waitFor("connected"));
    smtp->send(plainMail());
    // The first send fails at RCPT. The client reports a failure and then failed, but stays
    // connected.
    ASSERT_TRUE(log.waitFor("failed"));
    EXPECT_TRUE(smtp->isConnected());
    smtp->send(plainMail());
    ASSERT_TRUE(log.waitFor("failed", 2));
    // Each refusal gives "failure" before "failed", and no second "connected" appears, which shows
    // the session was reused rather than reopened.
    EXPECT_EQ(log.events, (QStringList{"connected", "failure", "failed", "failure", "failed"}));
    EXPECT_EQ(log.errors,
              (QStringList{"SMTP server smtp.example.test: refused the recipient bob@example.test: "
                           "550 no such user",
                           "SMTP server smtp.example.test: refused the message: 554 rejected as "
                           "spam"}));
    // The last RSET reply is still due after "failed" has been emitted, so the test waits for the
    // peer to reach the end of its script.
    EXPECT_TRUE(QTest::qWaitFor([&] { return peer.finished(); }, 5000));
    EXPECT_TRUE(peer.mismatches().isEmpty()) << peer.mismatches().join('\n').toStdString();
    EXPECT_TRUE(smtp->isConnected());
}

// Each case prepares a peer or an unreachable host and may send one message once connected. The
// case then checks the exact signal order and that the single error text contains the expected
// phrase, compared without regard to case.
TEST(SmtpClient, FailuresGiveTheirSignalsInOrder)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString fifo = dir.filePath("fifo");
    // A named pipe is a path that exists but is neither a regular file nor a folder. It serves as
    // a third kind of attachment that must be rejected. mkfifo returns 0 on success.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    struct Case
    {
        const char *name;
        std::function<QString(FakeNetwork &, ScriptedPeer &)> setUp;
        // A case with this left empty only connects, so its failure must come from the connection
        // or the greeting.
        std::function<void(OutgoingMail &)> mail; // a message is sent when set
        QStringList events;
        const char *error;
    };
    // Routes the fixed host name to this case's peer and returns that name for the client to use.
    const auto routed = [](FakeNetwork &network, ScriptedPeer &peer) {
        network.route("smtp.example.test", peer.port());
        return QStringLiteral("smtp.example.test");
    };
    // Like routed, but the peer first runs the greeting, so the client reaches connected before
    // the message is sent.
    const auto connectedPeer = [&](FakeNetwork &network, ScriptedPeer &peer) {
        greet(peer);
        return routed(network, peer);
    };
    // These two events alone mean the message was refused before any command went out, with no
    // headerIncomplete or attachmentNotFound in between.
    const QStringList refusedLocally{"connected", "failed"};
    // A refused greeting and a refused EHLO/HELO both end in authenticationFailed. A 421 greeting
    // and silence end in connectionFailed. The silence text names 300 ms because the client below
    // is built with that time-out.
    const Case cases[] = {
        {"unresolvable host", unknownHost, {}, {"invalidHost", "failed"}, "host not found"},
        {"refused port", closedPort, {}, {"connectionFailed", "failed"}, "refused"},
        {"refused greeting",
         [&](FakeNetwork &network, ScriptedPeer &peer) {
             peer.say("554 no service for you");
             return routed(network, peer);
         },
         {},
         {"authenticationFailed", "failed"},
         "refused the session: 554 no service"},
        {"refused EHLO and HELO",
         [&](FakeNetwork &network, ScriptedPeer &peer) {
             // Both greetings are refused, and the expected error quotes only the last reply.
             peer.say("220 x")
                 .expect("EHLO desk.example.test")
                 .say("550 no")
                 .expect("HELO desk.example.test")
                 .say("550 still no");
             return routed(network, peer);
         },
         {},
         {"authenticationFailed", "failed"},
         "refused the session: 550 still no"},
        {"busy server",
         [&](FakeNetwork &network, ScriptedPeer &peer) {
             peer.say("421 too busy");
             return routed(network, peer);
         },
         {},
         {"connectionFailed", "failed"},
         "cannot serve now: 421 too busy"},
        {"silence",
         [&](FakeNetwork &network, ScriptedPeer &peer) { return routed(network, peer); },
         {},
         {"connectionFailed", "failed"},
         "no answer within 300 ms"},
        {"drop in DATA",
         [&](FakeNetwork &network, ScriptedPeer &peer) {
             // The peer hangs up after 354, before any data arrives. Because the session had been
             // established, "disconnected" follows "failed".
             greet(peer);
             peer.expect("MAIL FROM:<anna@example.test>")
                 .say("250 ok")
                 .expect("RCPT TO:<bob@example.test>")
                 .say("250 ok")
                 .expect("DATA")
                 .say("354 go")
                 .hangUp();
             return routed(network, peer);
         },
         [](OutgoingMail &) {},
         {"connected", "failed", "disconnected"},
         "closed the connection"},
        {"no recipient",
         connectedPeer,
         [](OutgoingMail &m) { m.to = {QStringLiteral("  ")}; },
         {"connected", "headerIncomplete", "failed"},
         "no sender address or no recipient"},
        {"no sender address",
         connectedPeer,
         [](OutgoingMail &m) { m.fromAddress.clear(); },
         {"connected", "headerIncomplete", "failed"},
         "no sender address or no recipient"},
        {"missing attachment",
         connectedPeer,
         [&](OutgoingMail &m) { m.attachments = {dir.filePath("missing.pdf")}; },
         {"connected", "attachmentNotFound", "failed"},
         "Attachment not found"},
        {"folder as attachment",
         connectedPeer,
         [&](OutgoingMail &m) { m.attachments = {folder}; },
         {"connected", "attachmentNotFound", "failed"},
         "Attachment not found"},
        {"pipe as attachment",
         connectedPeer,
         [&](OutgoingMail &m) { m.attachments = {fifo}; },
         {"connected", "attachmentNotFound", "failed"},
         "Attachment not found"},
        {"line break in the subject", connectedPeer,
         [](OutgoingMail &m) { m.subject = QStringLiteral("Hi\r\nBcc: all@example.test"); },
         refusedLocally, "subject holds a line break"},
        {"line break in a recipient", connectedPeer,
         [](OutgoingMail &m) { m.to = {QStringLiteral("bob@example.test\nRCPT TO:<x@y>")}; },
         refusedLocally, "not a plain address"},
        {"angle bracket in the sender", connectedPeer,
         [](OutgoingMail &m) { m.fromAddress = QStringLiteral("anna@example.test> SIZE=1"); },
         refusedLocally, "sender address is not a plain address"},
        {"space in a recipient", connectedPeer,
         [](OutgoingMail &m) { m.to = {QStringLiteral("Bob Smith")}; }, refusedLocally,
         "not a plain address"},
        {"line break in the sender name", connectedPeer,
         [](OutgoingMail &m) { m.fromName = QStringLiteral("Anna\rX-Evil: 1"); }, refusedLocally,
         "sender name holds a line break"},
    };
    // Each case gets its own network, peer and client, so that state from one case cannot leak
    // into the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeNetwork network;
        ScriptedPeer peer;
        const QString host = c.setUp(network, peer);
        auto smtp = client(host, 25, 300);
        ClientLog log(smtp.get());
        // The send is made from the connected handler, so it runs inside the same wait for
        // "failed" as soon as the session is ready.
        if (c.mail)
            QObject::connect(smtp.get(), &SmtpClient::connected, [&] {
                OutgoingMail mail = plainMail();
                c.mail(mail);
                smtp->send(mail);
            });
        smtp->connectToServer();
        ASSERT_TRUE(log.waitFor("failed"));
        // A short extra wait lets any late signal arrive, so the exact comparison below would also
        // catch an event emitted after "failed".
        QTest::qWait(20);
        EXPECT_EQ(log.events, c.events);
        ASSERT_EQ(log.errors.size(), 1);
        EXPECT_TRUE(log.errors[0].contains(QString::fromUtf8(c.error), Qt::CaseInsensitive))
            << log.errors[0].toStdString();
        // A message refused here never reaches the server.
        EXPECT_TRUE(peer.mismatches().isEmpty()) << peer.mismatches().join('\n').toStdString();
        // For every locally refused message, the raw bytes the peer received must never include
        // MAIL FROM.
        if (c.events == refusedLocally || c.events.contains("headerIncomplete") ||
            c.events.contains("attachmentNotFound")) {
            EXPECT_FALSE(peer.received().contains("MAIL FROM"));
        }
    }
}

class SmtpAiosmtpd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(sink.start(&error)) << error.toStdString();
        smtp = client(QStringLiteral("127.0.0.1"), sink.port());
        log = std::make_unique<ClientLog>(smtp.get());
        smtp->connectToServer();
        ASSERT_TRUE(log->waitFor("connected")) << log->errors.join('\n').toStdString();
    }

    // Sends the message and reads back what the server stored.
    QJsonObject sendAndRead(const OutgoingMail &mail)
    {
        // The stored-file count and the number of earlier "sent" events are taken first, so both
        // waits target this message and not an earlier one.
        const int before = int(sink.messageFiles().size());
        const int sent = int(log->events.count("sent"));
        smtp->send(mail);
        EXPECT_TRUE(log->waitFor("sent", sent + 1)) << log->errors.join('\n').toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return sink.messageFiles().size() > before; }, 5000));
        // The file at index before is the one added by this send.
        return readBack(sink.messageFiles().value(before));
    }

    testsupport::SmtpSink sink;
    std::unique_ptr<SmtpClient> smtp;
    std::unique_ptr<ClientLog> log;
    QTemporaryDir dir;
};

TEST_F(SmtpAiosmtpd, AnIndependentReaderReadsWhatWasSent)
{
    // Because 31 is odd, the 70000 generated bytes take every byte value, and the data spans many
    // base64 lines before its hash is compared.
    QByteArray binary;
    for (int i = 0; i < 70000; ++i)
        binary.append(char((i * 31 + i / 256) & 0xff));
    const QString first = dir.filePath("data.bin");
    // A file name with non-ASCII characters and spaces, which must come back unchanged as the
    // attachment's name.
    const QString second = dir.filePath("отчёт за май.txt");
    testsupport::writeFile(first, binary);
    // A text attachment made only of dots and mixed line ends must arrive byte for byte, as its
    // hash shows. Dot doubling and line-end handling must therefore not alter attachment content.
    testsupport::writeFile(second, ".\n..\r\nline\r\n");

    OutgoingMail mail;
    mail.fromName = QStringLiteral("Анна Иванова");
    mail.fromAddress = QStringLiteral("anna@example.test");
    mail.to = {QStringLiteral("bob@example.test"), QStringLiteral("carol@example.test")};
    mail.subject =
        QStringLiteral("Отчёт: итоги — long enough to be folded across two header lines");
    mail.body = QStringLiteral("Привет!\r\n.\r\n..two dots\r\n.leading\r\nend = of body \r\n");
    // The empty path in the middle is skipped, so exactly two attachments are expected.
    mail.attachments = {first, QString(), second};
    const QJsonObject got = sendAndRead(mail);

    EXPECT_EQ(got["from_name"].toString(), mail.fromName);
    EXPECT_EQ(got["from_address"].toString(), mail.fromAddress);
    EXPECT_EQ(got["to"].toArray(), (QJsonArray{"bob@example.test", "carol@example.test"}));
    EXPECT_EQ(got["mail_from"].toString(), "anna@example.test");
    EXPECT_EQ(got["rcpt_to"].toString(), "bob@example.test, carol@example.test");
    EXPECT_EQ(got["subject"].toString(), mail.subject);
    EXPECT_TRUE(got["header_ascii"].toBool()); // non-ASCII text went as RFC 2047 words
    EXPECT_EQ(got["x_mailer"].toString(), "Mirobel 1.15");
    EXPECT_TRUE(got["date"].toBool());
    EXPECT_TRUE(got["message_id"].toBool());
    EXPECT_EQ(got["content_type"].toString(), "multipart/mixed");
    // Python's reader returns LF line ends. The leading dots, the " = " and the trailing space
    // must all survive quoted-printable encoding.
    EXPECT_EQ(got["body"].toString(),
              QStringLiteral("Привет!\n.\n..two dots\n.leading\nend = of body \n"));
    EXPECT_EQ(got["body_charset"].toString(), "utf-8");
    EXPECT_EQ(got["body_encoding"].toString(), "quoted-printable");
    const QJsonArray attachments = got["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 2);
    EXPECT_EQ(attachments[0]["name"].toString(), "data.bin");
    EXPECT_EQ(attachments[0]["sha256"].toString(), sha256(binary));
    EXPECT_EQ(attachments[0]["encoding"].toString(), "base64");
    EXPECT_EQ(attachments[1]["name"].toString(), "отчёт за май.txt");
    EXPECT_EQ(attachments[1]["sha256"].toString(), sha256(".\n..\r\nline\r\n"));
    EXPECT_EQ(attachments[1]["type"].toString(), "text/plain");
    EXPECT_EQ(got["defects"].toArray(), QJsonArray());
}

// With no attachments the message is a single text/plain part, and an empty body is sent as one
// space.
TEST_F(SmtpAiosmtpd, AnEmptyBodyGoesAsOneSpaceAndALargeAttachmentStreams)
{
    OutgoingMail mail = plainMail();
    mail.body.clear();
    QJsonObject got = sendAndRead(mail);
    EXPECT_EQ(got["content_type"].toString(), "text/plain");
    EXPECT_EQ(got["body"].toString(), " ");

    // 5 MiB plus 17 is 5242897 bytes, which leaves 1 byte over a multiple of 3, so the last base64
    // group needs padding. Qt::Uninitialized is fine here because the loop below writes every
    // byte.
    QByteArray large(5 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char((i * 7 + i / 251) & 0xff);
    testsupport::writeFile(dir.filePath("large.bin"), large);
    mail = plainMail();
    mail.attachments = {dir.filePath("large.bin")};
    got = sendAndRead(mail);
    const QJsonArray attachments = got["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0]["size"].toInt(), large.size());
    EXPECT_EQ(attachments[0]["sha256"].toString(), sha256(large));

    // The session is closed explicitly, and the test waits for the disconnected event after both
    // messages.
    smtp->disconnectFromServer();
    ASSERT_TRUE(log->waitFor("disconnected"));
}
