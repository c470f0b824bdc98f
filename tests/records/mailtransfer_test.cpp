// The Mail window's transfer commands against real servers (dovecot for POP3, aiosmtpd for
// SMTP) and scripted peers for what real servers do not do on purpose: messages sent from
// Outcoming to Sent and read back by Python's email package, messages received into Incoming
// with their attachments, the closing step and the program's end with QUIT only after mail.dat
// is written, failures with their boxes in order, commands during a transfer, the mailbox
// contents, the login dialog, and the dial-up hang-up on a tree of the test's own.
#include "mirobel/records/mailchild.h"

#include "mirobel/records/msform.h"
#include "mirobel/statusbar.h"
#include "platform/net/pop3client.h"
#include "platform/net/smtpclient.h"
#include "platform/os/codepage.h"
#include "platform/os/dialup.h"
#include "tests/net/clientlog.h"
#include "tests/records/mailfixture.h"
#include "tests/support/files.h"
#include "tests/support/mailservers.h"
#include "tests/support/modalscripter.h"
#include "tests/support/process.h"
#include "tests/support/scriptedpeer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace mirobel;
using namespace recordstest;
using testsupport::DovecotServer;
using testsupport::FakeNetwork;
using testsupport::ModalScripter;
using testsupport::ScriptedPeer;
using testsupport::SmtpSink;
namespace ui = platform::ui;

namespace {

// Folder numbers as stored in the STATE field and used by show() and rowsIn().
constexpr int Incoming = 0, Outcoming = 1, Sent = 2, Deleted = 3;

QByteArray fixture(const char *name)
{
    // Fixture messages and their expected values are read from tests/fixtures/mail in the source
    // tree.
    return testsupport::readFile(QStringLiteral(MIROBEL_SOURCE_DIR "/tests/fixtures/mail/") +
                                 QLatin1String(name));
}

// Fixture for the transfer tests: stored credentials and settings, a record of status texts,
// helpers that run a command to its end, and the real POP3 and SMTP servers.
class MailTransferTest : public MailFixture
{
protected:
    void SetUp() override
    {
        MailFixture::SetUp();
        // The Attach folder must exist before start(); received attachments are stored there.
        QDir(base.path()).mkpath("Attach");
        start();
        // A stored user and password mean the Connect step asks nothing (see the login test).
        // Deletion on read and disconnect after delivery are off unless a test turns them on.
        MainForm->MailUser = QStringLiteral("alice");
        MainForm->MailPass = QStringLiteral("secret");
        MainForm->MailDeleteOnRead = false;
        MainForm->MailDisconnect = false;
        // A 15-second client timeout. The failure cases shorten it to make silence fail quickly.
        MailForm->setClientTimeOut(15000);
        MailForm->MailSender->setLocalName(QStringLiteral("desk.example.test"));
        watchStatus();
    }

    void watchStatus()
    {
        statusWatch =
            QObject::connect(MainForm->MainStatusBar, &TMainStatusBar::panelTextSet,
                             [this](int panel, const QString &text) {
                                 // Only panel 0 is kept, and a text equal to the last one kept is
                                 // skipped. For example A, A, B, A gives A, B, A. On an empty list
                                 // value() returns an empty string, so the first non-empty text is
                                 // always kept.
                                 if (panel == 0 && statuses.value(statuses.size() - 1) != text)
                                     statuses << text;
                             });
    }

    void servers(const QString &popHost, quint16 popPort, const QString &smtpHost, quint16 smtpPort)
    {
        // Sets the hosts and ports the next command connects to.
        MainForm->POPMailHost = popHost;
        MainForm->POPMailPort = popPort;
        MainForm->SMTPMailHost = smtpHost;
        MainForm->SMTPMailPort = smtpPort;
    }

    // Both real servers.
    void startServers()
    {
        QString error;
        ASSERT_TRUE(dovecot.start(&error)) << error.toStdString();
        ASSERT_TRUE(sink.start(&error)) << error.toStdString();
        servers("127.0.0.1", dovecot.port(), "127.0.0.1", sink.port());
    }

    // Runs the command to its end; the status texts it showed, each once, in order.
    QStringList run(QToolButton *(TMailForm::*button))
    {
        (MailForm->*button)->click();
        return finish();
    }
    QStringList finish()
    {
        // Polls for up to 60 seconds in 20 ms slices until the transfer ends.
        QDeadlineTimer deadline(60000);
        while (MailForm->transferRunning() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(MailForm->transferRunning()) << "the command did not end";
        // One more pass of events after the end lets the last status text arrive before the list
        // is taken.
        QCoreApplication::processEvents();
        // Returns the collected texts and empties the list, so each run() sees only its own
        // command.
        return std::exchange(statuses, {});
    }

    // The status texts of panel 0 since the last finish(), each once where it repeats.
    QStringList statuses;
    // Held so that watchStatus can be called again for the status bar of a restarted program.
    QMetaObject::Connection statusWatch;

    static int rowsIn(int folder)
    {
        // The current filter is saved and restored around the count, so the folder the window
        // shows is not changed.
        const QString filter = mail()->filter();
        mail()->setFilter(QStringLiteral("STATE=%1").arg(folder));
        const int count = mail()->recordCount();
        mail()->setFilter(filter);
        return count;
    }

    // The boxes shown, in order: each text as wanted, or holding what follows a leading "*" (a
    // trailing "*" is ignored).
    void expectBoxes(const QStringList &wanted) const
    {
        const QStringList texts = boxTexts();
        // The counts must match first. The joined texts are printed when they don't.
        ASSERT_EQ(texts.size(), wanted.size()) << texts.join('\n').toStdString();
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (wanted[i].startsWith('*')) {
                // For "*554*" the part is "554". A lone "*" gives an empty part, which any text
                // contains, so that entry checks only that a box was there.
                QString part = wanted[i].mid(1);
                if (part.endsWith('*'))
                    part.chop(1);
                EXPECT_TRUE(texts[i].contains(part)) << texts[i].toStdString();
            } else {
                EXPECT_EQ(texts[i], wanted[i]);
            }
        }
    }

    // The next case of a table starts disconnected with an empty table.
    static void startOver()
    {
        // Both clients are aborted and events run so the abort is handled. The table is emptied so
        // the next case counts rows from zero.
        MailForm->MailReciever->abort();
        MailForm->MailSender->abort();
        QCoreApplication::processEvents();
        mail()->emptyDataSet();
    }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto &box : boxes.boxes())
            texts << box.text;
        return texts;
    }

    DovecotServer dovecot;
    SmtpSink sink;
};

// --- Sending ---

TEST_F(MailTransferTest, SendAllSendsOutcomingInOrderAndMovesItToSent)
{
    startServers();
    const QString photo = base.filePath("photo.jpg");
    QByteArray binary;
    // 70000 bytes of a changing pattern, so the attachment is binary data spread over many encoded
    // lines.
    for (int i = 0; i < 70000; ++i)
        binary.append(char((i * 13 + i / 97) & 0xff));
    testsupport::writeFile(photo, binary);
    // A line that is only a dot, in the attachment and in the body, which the SMTP data must carry
    // unchanged.
    testsupport::writeFile(base.filePath("notes.txt"), "line\n.\nend\n");
    addMessage(Outcoming, {{"FROM", "anna@example.test"},
                           {"TO", "bob@example.test\r\ncarl@example.test"},
                           {"SUBJECT", "First"},
                           {"BODY", "Photo and notes.\r\n.\r\nEnd"},
                           {"ATTACHMENT", photo + "\r\n" + base.filePath("notes.txt") + "\r\n"}});
    addMessage(Outcoming, {{"FROM", "anna@example.test"},
                           {"TO", "bob@example.test"},
                           {"SUBJECT", "Second, no body"}});
    addMessage(Outcoming, {{"FROM", "anna@example.test"},
                           {"TO", "carl@example.test"},
                           {"SUBJECT", "Third"},
                           {"BODY", "three"}});
    // A row already in Sent, so Sent ends with four rows: three sent plus this one.
    addMessage(Sent, {{"SUBJECT", "sent before"}});
    show(Sent);

    const QStringList statuses = run(&TMailForm::MailSendButton);
    // The POP3 connection comes first ("New messages 0"), then one text per message in row order,
    // then the connected text again.
    EXPECT_EQ(
        statuses,
        QStringList({"Mail: connected. New messages 0", "Mail: connected. Sending message 1",
                     "Mail: connected. Sending message 2", "Mail: connected. Sending message 3",
                     "Mail: connected. New messages 0"}));
    EXPECT_TRUE(boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(MailForm->CurrentFolder, Outcoming);
    EXPECT_EQ(rowsIn(Outcoming), 0);
    EXPECT_EQ(rowsIn(Sent), 4);
    // Connected, not disconnected, since "Disconnect after delivery" is off.
    EXPECT_TRUE(MailForm->MailInactImage->isVisibleTo(MailForm));
    EXPECT_TRUE(MailForm->MailConImage->isVisibleTo(MailForm));
    EXPECT_TRUE(MailForm->MailDisconnectButton->isEnabled());
    EXPECT_FALSE(MailForm->MailConnectButton->isEnabled());

    // The sink writes its files asynchronously, so the test waits for all three.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.messageFiles().size() == 3; }, 10000));
    const QStringList files = sink.messageFiles();
    const QJsonObject first = readBack(files[0]);
    EXPECT_EQ(first["subject"].toString(), "First");
    EXPECT_EQ(first["mail_from"].toString(), "anna@example.test") << "the row's own sender";
    EXPECT_EQ(first["to"].toArray(), QJsonArray({"bob@example.test", "carl@example.test"}));
    EXPECT_EQ(first["x_mailer"].toString(), "Mirobel 1.15");
    // The received body has LF line ends and keeps the line with a single dot.
    EXPECT_EQ(first["body"].toString(), "Photo and notes.\n.\nEnd");
    const QJsonArray attachments = first["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 2);
    EXPECT_EQ(attachments[0].toObject()["name"].toString(), "photo.jpg");
    EXPECT_EQ(attachments[0].toObject()["sha256"].toString(), sha256(binary));
    EXPECT_EQ(attachments[1].toObject()["sha256"].toString(), sha256("line\n.\nend\n"));
    // A message with no BODY is sent with a body of one space.
    EXPECT_EQ(readBack(files[1])["body"].toString(), " ") << "an empty body is one space";
    EXPECT_EQ(readBack(files[2])["subject"].toString(), "Third");

    // With the return address set, every message carries it; the connection is kept.
    MainForm->SMTPMailAddress = QStringLiteral("desk@example.test");
    // FROM is a bare name here. With a return address set, the envelope uses that address and
    // "Anna" is kept as the sender's display name.
    addMessage(Outcoming, {{"FROM", "Anna"}, {"TO", "bob@example.test"}, {"SUBJECT", "Fourth"}});
    run(&TMailForm::MailSendButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.messageFiles().size() == 4; }, 10000));
    const QJsonObject fourth = readBack(sink.messageFiles()[3]);
    EXPECT_EQ(fourth["mail_from"].toString(), "desk@example.test");
    EXPECT_EQ(fourth["from_name"].toString(), "Anna");

    // An empty folder says so, and the closing step still runs.
    MainForm->MailDisconnect = true;
    EXPECT_EQ(run(&TMailForm::MailSendButton).constLast(), "Mail: disconnected.");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.single().text, "Outcoming folder is empty");
    EXPECT_EQ(boxes.single().icon, ui::MessageIcon::Information);
    EXPECT_FALSE(MailForm->SenderConnected);
    EXPECT_FALSE(MailForm->MailReciever->isConnected());
}

// A recipient typed into its cell, the cell still open, is the one the message goes to.
TEST_F(MailTransferTest, SendAllSendsToTheRecipientBeingTyped)
{
    startServers();
    addMessage(Outcoming,
               {{"FROM", "anna@example.test"}, {"TO", "old@example.test"}, {"SUBJECT", "Hello"}});
    show(Outcoming);
    // The main window is made active so the grid can take the click and keys below.
    QApplication::setActiveWindow(MainForm);
    MainForm->MMMailModeItemClick();
    ui::DBGrid *grid = MailForm->MailDBGrid;
    grid->setFocus();
    // A click on the first row's cell in column 1, then F2 opens its editor.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(0, 1)).center());
    QTest::keyClick(grid, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "new@example.test");

    run(&TMailForm::MailSendButton);
    EXPECT_TRUE(boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.messageFiles().size() == 1; }, 10000));
    EXPECT_EQ(readBack(sink.messageFiles()[0])["to"].toArray(), QJsonArray({"new@example.test"}));
    EXPECT_EQ(rowsIn(Sent), 1);
}

// A message leaves Outcoming while another is sent: it is not sent, and the others are.
TEST_F(MailTransferTest, SendWalksTheRowsOfItsStartAndSkipsThoseThatLeft)
{
    startServers();
    for (const char *subject : {"one", "two", "three"})
        addMessage(
            Outcoming,
            {{"FROM", "anna@example.test"}, {"TO", "bob@example.test"}, {"SUBJECT", subject}});
    // The click does not wait. The rows are changed while the transfer runs.
    MailForm->MailSendButton->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return MailForm->MailStatusText == "Mail: connected. Sending message 1"; }, 20000));
    // "three" is moved to Deleted while message 1 is being sent. The send skips it and sends the
    // other two.
    ASSERT_TRUE(mail()->locate("SUBJECT", "three"));
    MailForm->MailDeleteButtonClick();
    // The transfer commands do nothing meanwhile.
    ModalScripter noDialog;
    MailForm->MailGetButton->click();
    MailForm->MailDeliverButton->click();
    MailForm->MailSummaryButton->click();
    finish();
    EXPECT_EQ(rowsIn(Sent), 2);
    EXPECT_EQ(rowsIn(Deleted), 1);
    EXPECT_EQ(rowsIn(Outcoming), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.messageFiles().size() == 2; }, 10000));
    // A further wait shows no third message arrives late.
    QTest::qWait(200);
    EXPECT_EQ(sink.messageFiles().size(), 2);
    EXPECT_TRUE(boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
}

// A message the client refuses, or the server refuses, stays in Outcoming with the later ones;
// the boxes say why in order, and the closing step does not run.
struct SendFailure
{
    const char *what;
    std::function<void(ScriptedPeer &)> script;
    // Adds the row that fails. Each case adds a second row, "later", after it.
    std::function<void()> message;
    QStringList boxes; // texts; an entry ending in "*" is a prefix
};

void plainMessage(const QString &subject)
{
    MailFixture::addMessage(
        Outcoming,
        {{"FROM", "anna@example.test"}, {"TO", "bob@example.test"}, {"SUBJECT", subject}});
}

TEST_F(MailTransferTest, SendFailuresLeaveTheMessagesInOutcoming)
{
    const SendFailure cases[] = {
        {"a line break in the subject",
         [](ScriptedPeer &) {},
         [] {
             MailFixture::addMessage(Outcoming, {{"FROM", "anna@example.test"},
                                                 {"TO", "bob@example.test"},
                                                 {"SUBJECT", "Hi\r\nBcc: eve@example.test"}});
         },
         {"*line break*"}},
        {"an address with a space",
         [](ScriptedPeer &) {},
         [] {
             // An address with a space and extra text; it is refused before MAIL FROM as well,
             // with a box of any text.
             MailFixture::addMessage(Outcoming, {{"FROM", "anna@example.test"},
                                                 {"TO", "bob@example.test> NOTIFY=x"},
                                                 {"SUBJECT", "s"}});
         },
         {"*"}},
        {"no recipient",
         [](ScriptedPeer &) {},
         [] {
             MailFixture::addMessage(Outcoming, {{"FROM", "anna@example.test"}, {"SUBJECT", "s"}});
         },
         {"Outcoming mail server: header is incomplete", "*"}},
        {"a missing attachment",
         [](ScriptedPeer &) {},
         [] {
             MailFixture::addMessage(Outcoming, {{"FROM", "anna@example.test"},
                                                 {"TO", "bob@example.test"},
                                                 {"SUBJECT", "s"},
                                                 {"ATTACHMENT", "/nonexistent/report.pdf\r\n"}});
         },
         {"Outcoming mail server: attachment not found", "*"}},
        {"an attachment that is a folder",
         [](ScriptedPeer &) {},
         [] {
             MailFixture::addMessage(Outcoming, {{"FROM", "anna@example.test"},
                                                 {"TO", "bob@example.test"},
                                                 {"SUBJECT", "s"},
                                                 {"ATTACHMENT", "/tmp\r\n"}});
         },
         {"Outcoming mail server: attachment not found", "*"}},
        {"the server refuses the message",
         [](ScriptedPeer &peer) {
             // The peer accepts the envelope and the data, then refuses the message with 554. The
             // box carries that reply code.
             peer.expect("MAIL FROM:<anna@example.test>")
                 .say("250 ok")
                 .expect("RCPT TO:<bob@example.test>")
                 .say("250 ok")
                 .expect("DATA")
                 .say("354 go on")
                 .expectData()
                 .say("554 refused as spam");
         },
         [] { plainMessage("refused"); },
         {"Outcoming mail server: unable to send message", "*554*"}},
        {"the server drops the line",
         [](ScriptedPeer &peer) { peer.expect("MAIL FROM:<anna@example.test>").hangUp(); },
         [] { plainMessage("dropped"); },
         {"*closed the connection*"}},
    };
    for (const SendFailure &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own network and peers. The host names reach the peers through the
        // routes, so the standard ports given below are only nominal.
        FakeNetwork network;
        ScriptedPeer pop3, smtp;
        network.route("pop.example.test", pop3.port());
        network.route("smtp.example.test", smtp.port());
        // The POP3 peer logs in and reports no messages. The SMTP peer greets, then follows the
        // case's script.
        login(pop3, "+OK 0 0");
        greet(smtp);
        c.script(smtp);
        servers("pop.example.test", 110, "smtp.example.test", 25);
        MainForm->MailDisconnect = true;
        c.message();
        // The later message must stay in Outcoming with the failing one, making two rows.
        plainMessage("later");
        boxes.clear();
        const QStringList statuses = run(&TMailForm::MailSendButton);
        EXPECT_EQ(rowsIn(Outcoming), 2);
        EXPECT_EQ(rowsIn(Sent), 0);
        expectBoxes(c.boxes);
        for (const auto &box : boxes.boxes())
            EXPECT_EQ(box.icon, ui::MessageIcon::Stop);
        // The status stays at the first message: the send stops there.
        EXPECT_EQ(statuses.constLast(), "Mail: connected. Sending message 1") << "as it stood";
        EXPECT_TRUE(MailForm->MailActImage->isVisibleTo(MailForm));
        EXPECT_FALSE(pop3.received().contains("QUIT")) << "no closing step";
        if (QByteArrayView(c.what).startsWith("a line break") ||
            QByteArrayView(c.what).startsWith("an address")) {
            EXPECT_FALSE(smtp.received().contains("MAIL FROM")) << smtp.received().constData();
        }
        startOver();
    }
}

// Deliver all with POP3 connected needs no SMTP connection to begin: sending fails on the first
// message and nothing is received in that command.
TEST_F(MailTransferTest, DeliverWithoutAnSmtpServerStopsAtTheFirstMessage)
{
    startServers();
    ASSERT_TRUE(dovecot.deliver(fixture("dot_lines.eml")));
    FakeNetwork network;
    network.route("127.0.0.1", dovecot.port());
    // The SMTP name points at a free port with nothing listening, so connecting fails with a box,
    // while POP3 connects.
    network.route("smtp.example.test", testsupport::freePort());
    servers("127.0.0.1", dovecot.port(), "smtp.example.test", 25);
    run(&TMailForm::MailConnectButton);
    ASSERT_TRUE(MailForm->MailReciever->isConnected());
    EXPECT_EQ(boxTexts(), QStringList{"Outcoming mail server: unable to connect"});
    plainMessage("waiting");
    boxes.clear();
    // Deliver tries to send first. Sending fails with "not connected", and the message waiting on
    // the server is not received.
    run(&TMailForm::MailDeliverButton);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.single().text.contains("not connected")) << boxes.single().text.toStdString();
    EXPECT_EQ(rowsIn(Outcoming), 1);
    EXPECT_EQ(rowsIn(Incoming), 0);
}

// An SMTP link the server dropped while idle is made again by the next command.
TEST_F(MailTransferTest, ALostSmtpLinkIsMadeAgainWhilePop3StaysUp)
{
    startServers();
    FakeNetwork network;
    network.route("127.0.0.1", dovecot.port());
    ScriptedPeer first, second;
    // The first peer greets, then hangs up. The second expects one full transaction.
    greet(first);
    first.hangUp();
    greet(second);
    second.expect("MAIL FROM:<anna@example.test>")
        .say("250 ok")
        .expect("RCPT TO:<bob@example.test>")
        .say("250 ok")
        .expect("DATA")
        .say("354 go on")
        .expectData()
        .say("250 queued");
    network.route("smtp.example.test", first.port());
    servers("127.0.0.1", dovecot.port(), "smtp.example.test", 25);
    run(&TMailForm::MailConnectButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return !MailForm->MailSender->isConnected(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(MailForm->SenderConnected);
    // The name is rerouted to the second peer, so the next send must connect again, while POP3
    // stays connected.
    network.route("smtp.example.test", second.port());
    plainMessage("after the drop");
    run(&TMailForm::MailSendButton);
    EXPECT_EQ(rowsIn(Sent), 1);
    EXPECT_TRUE(second.mismatches().isEmpty()) << second.mismatches().join('\n').toStdString();
    EXPECT_TRUE(boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
}

// --- Receiving ---

const char *const Fixtures[] = {"same_name_attachments", "dot_lines", "hostile_names",
                                "cp1251_subject", "koi8r_subject"};

TEST_F(MailTransferTest, ReceiveAllStoresEachMessageAsAnIncomingRow)
{
    const int codePage = platform::os::codepage::ansiCodePage();
    // The cp1251 and koi8r fixtures are read with ANSI code page 1251. The guard restores the
    // previous page when the test returns, including on a failed assertion.
    platform::os::codepage::setAnsiCodePage(1251);
    const auto restore =
        qScopeGuard([codePage] { platform::os::codepage::setAnsiCodePage(codePage); });
    startServers();
    for (const char *name : Fixtures)
        ASSERT_TRUE(dovecot.deliver(fixture((QByteArray(name) + ".eml").constData())));
    show(Sent);
    const QStringList statuses = run(&TMailForm::MailGetButton);
    EXPECT_EQ(
        statuses,
        QStringList({"Mail: connected. New messages 5", "Mail: connected. Receiving message 1",
                     "Mail: connected. Receiving message 2", "Mail: connected. Receiving message 3",
                     "Mail: connected. Receiving message 4", "Mail: connected. Receiving message 5",
                     "Mail: connected. New messages 5"}));
    EXPECT_EQ(MailForm->CurrentFolder, Incoming);
    ASSERT_EQ(mail()->recordCount(), 5);
    for (const char *name : Fixtures) {
        SCOPED_TRACE(name);
        const QJsonObject expected =
            QJsonDocument::fromJson(fixture((QByteArray(name) + ".json").constData())).object();
        // Each row is found by the subject given in the fixture's JSON, so the test does not
        // depend on row order.
        ASSERT_TRUE(mail()->locate("SUBJECT", expected["SUBJECT"].toString()));
        EXPECT_EQ(field("FROM"), expected["FROM"].toString());
        EXPECT_EQ(field("BODY"), expected["BODY"].toString());
        // Received rows leave TO empty.
        EXPECT_EQ(field("TO"), QString());
        // HEAD is compared by its length in bytes in the current code page, against the fixture's
        // number.
        EXPECT_EQ(platform::os::codepage::fromUnicode(field("HEAD")).size(),
                  expected["HEAD"].toInt());
        QString names;
        for (const QJsonValue &attachment : expected["ATTACHMENTS"].toArray()) {
            const QString stored = attachment["name"].toString();
            // The ATTACHMENT field lists the stored names in the fixture's order, each followed by
            // CRLF.
            names += stored + "\r\n";
            EXPECT_EQ(QFileInfo(base.attachPath(stored)).size(), attachment["size"].toInt())
                << stored.toStdString();
        }
        EXPECT_EQ(field("ATTACHMENT"), names);
    }
    // Sums the attachments of all fixtures, so the Attach folder must hold exactly those files and
    // no others.
    int files = 0;
    for (const char *name : Fixtures)
        files += int(QJsonDocument::fromJson(fixture((QByteArray(name) + ".json").constData()))
                         .object()["ATTACHMENTS"]
                         .toArray()
                         .size());
    EXPECT_EQ(QDir(base.attachPath()).entryList(QDir::Files).size(), files);

    // Without deletion a second Receive all in one connection stores them again.
    run(&TMailForm::MailGetButton);
    EXPECT_EQ(rowsIn(Incoming), 10);
    EXPECT_TRUE(boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(dovecot.messages().size(), 5);
}

TEST_F(MailTransferTest, DeletedMessagesGoAtQuitOnlyOnceTheirRowsAreWritten)
{
    startServers();
    MainForm->MailDeleteOnRead = true;
    for (const char *name : {"dot_lines", "same_name_attachments"})
        ASSERT_TRUE(dovecot.deliver(fixture((QByteArray(name) + ".eml").constData())));
    run(&TMailForm::MailGetButton);
    EXPECT_EQ(rowsIn(Incoming), 2);
    // The server refuses what was marked: a second Receive all in the connection skips it.
    run(&TMailForm::MailGetButton);
    EXPECT_EQ(rowsIn(Incoming), 2);
    EXPECT_TRUE(boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(dovecot.messages().size(), 2) << "not before QUIT";

    // Disconnect writes mail.dat, then QUIT deletes them.
    run(&TMailForm::MailDisconnectButton);
    EXPECT_EQ(MailForm->MailStatusText, "Mail: disconnected.");
    EXPECT_TRUE(MailForm->MailDiscImage->isVisibleTo(MailForm));
    EXPECT_TRUE(MailForm->MailConnectButton->isEnabled());
    EXPECT_FALSE(MainForm->MMMailSummaryItem->isEnabled());
    EXPECT_EQ(dovecot.messages().size(), 0);
    platform::data::ClientDataSet written;
    written.loadFromFile(base.dataPath("mail.dat"));
    EXPECT_EQ(written.recordCount(), 2);

    // A fresh connection to an empty mailbox says so.
    run(&TMailForm::MailGetButton);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.single().text, "There are no new messages");
    EXPECT_EQ(boxes.single().icon, ui::MessageIcon::Information);
    // Connected to it already: nothing at all.
    boxes.clear();
    // With the connection still open, an empty mailbox shows no box at all.
    run(&TMailForm::MailGetButton);
    EXPECT_TRUE(boxes.boxes().empty());
}

// The closing step, the Disconnect command and the program's end: messages marked deleted stay
// on the server when mail.dat cannot be written (its folder is a file).
struct QuitCase
{
    const char *what;
    // False when the Data folder is replaced by a file, so mail.dat cannot be written.
    bool writable;
    // True when QUIT comes from the program's end instead of the command's closing step.
    bool atProgramEnd;
};

TEST_F(MailTransferTest, AMailFileThatCannotBeWrittenKeepsTheMessagesOnTheServer)
{
    const QuitCase cases[] = {{"closing step", true, false},
                              {"closing step, unwritable", false, false},
                              {"program end", true, true},
                              {"program end, unwritable", false, true}};
    for (const QuitCase &c : cases) {
        SCOPED_TRACE(c.what);
        DovecotServer server;
        QString error;
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
        ASSERT_TRUE(server.deliver(fixture("dot_lines.eml")));
        // The SMTP side points at a free port. Only the receive matters here.
        servers("127.0.0.1", server.port(), "127.0.0.1", testsupport::freePort());
        MainForm->MailDeleteOnRead = true;
        // The closing step is on only for the closing-step cases. The program-end cases rely on
        // closeSequence.
        MainForm->MailDisconnect = !c.atProgramEnd;
        const QString data = base.dataPath();
        if (!c.writable) {
            // The Data folder is moved aside and a file takes its name, so writing mail.dat fails.
            ASSERT_TRUE(QDir().rename(data, base.filePath("Data.away")));
            testsupport::writeFile(base.filePath("Data"), "a file");
        }
        boxes.clear();
        run(&TMailForm::MailGetButton);
        if (c.atProgramEnd)
            MainForm->closeSequence();
        EXPECT_EQ(boxTexts().filter("Unable to save data").size(), c.writable ? 0 : 1)
            << boxTexts().join('\n').toStdString();
        if (c.writable) {
            // When writable, the server loses the message once QUIT is sent.
            EXPECT_TRUE(QTest::qWaitFor([&] { return server.messages().isEmpty(); }, 5000));
        } else {
            // When unwritable, a short wait then shows the message still on the server: no QUIT
            // came after the failed write.
            QTest::qWait(300);
            EXPECT_EQ(server.messages().size(), 1);
        }
        // Each case ends the program, restores the Data folder and stages the tables again.
        // start() then brings up a fresh program, so the values SetUp set are set again here, and
        // the status watch is reconnected to the new status bar.
        freeWindows();
        if (!c.writable) {
            QFile::remove(base.filePath("Data"));
            ASSERT_TRUE(QDir().rename(base.filePath("Data.away"), data));
        }
        mirobeltest::stageTables(base.path());
        start();
        MainForm->MailUser = QStringLiteral("alice");
        MainForm->MailPass = QStringLiteral("secret");
        MailForm->setClientTimeOut(15000);
        watchStatus();
    }
}

// Failures while connecting or receiving: the boxes in order, the rows stored, and whether the
// closing step ran (QUIT).
struct ReceiveFailure
{
    const char *what;
    // Returns the POP3 host name, after routing it or scripting the peer as the case needs.
    std::function<QString(FakeNetwork &, ScriptedPeer &)> popHost;
    QStringList boxes; // an entry starting with "*" is a part of the text
    // The number of Incoming rows the command must have stored.
    int rows;
    // Whether the peer must have received QUIT, that is, whether the closing step ran.
    bool quit;
};

QString routed(FakeNetwork &network, ScriptedPeer &peer)
{
    // Points the POP3 name at the peer's port.
    network.route("pop.example.test", peer.port());
    return QStringLiteral("pop.example.test");
}

// Every case sets the SMTP host to nowhere.invalid, so each expected list contains this box. Its
// position shows when the SMTP failure is reported relative to the POP3 one.
const char *const NoSmtp = "Outcoming mail server: invalid host name";

TEST_F(MailTransferTest, ReceiveFailuresShowTheirBoxesInOrder)
{
    const ReceiveFailure cases[] = {
        {"an unknown host",
         [](FakeNetwork &, ScriptedPeer &) { return QString("nowhere.invalid"); },
         {"Incoming mail server: invalid host name", NoSmtp},
         0,
         false},
        {"a closed port",
         [](FakeNetwork &network, ScriptedPeer &) {
             network.route("closed.example.test", testsupport::freePort());
             return QString("closed.example.test");
         },
         {"Incoming mail server: unable to connect", NoSmtp},
         0,
         false},
        {"a wrong password",
         [](FakeNetwork &network, ScriptedPeer &peer) {
             // The server accepts USER but answers PASS with -ERR.
             peer.say("+OK ready").expect("USER alice").say("+OK").expect("PASS secret");
             peer.say("-ERR authentication failed");
             return routed(network, peer);
         },
         {"Incoming mail server: identification error", NoSmtp},
         0,
         false},
        {"silence",
         [](FakeNetwork &network, ScriptedPeer &peer) { return routed(network, peer); },
         {"Incoming mail server: unable to connect", NoSmtp},
         0,
         false},
        {"a bad STAT",
         [](FakeNetwork &network, ScriptedPeer &peer) {
             peer.say("+OK ready").expect("USER alice").say("+OK").expect("PASS secret");
             // A STAT reply without numbers fails the connection.
             peer.say("+OK").expect("STAT").say("+OK lots");
             return routed(network, peer);
         },
         {"Incoming mail server: unable to connect", NoSmtp},
         0,
         false},
        {"a drop in RETR",
         [](FakeNetwork &network, ScriptedPeer &peer) {
             login(peer, "+OK 2 900");
             // The peer sends part of a message, with no ending dot, then hangs up.
             peer.expect("RETR 1").sayRaw("+OK\r\nSubject: cut\r\n\r\nhalf a").hangUp();
             return routed(network, peer);
         },
         {NoSmtp, "*closed the connection"},
         0,
         false},
        {"a refused DELE",
         [](FakeNetwork &network, ScriptedPeer &peer) {
             login(peer, "+OK 2 900");
             // RETR succeeds, so the row is stored (rows 1), but DELE is refused. Two boxes
             // follow, the second carrying the server's text.
             peer.expect("RETR 1")
                 .sayRaw("+OK\r\nFrom: a@example.org\r\nSubject: one\r\n\r\nbody\r\n.\r\n")
                 .expect("DELE 1")
                 .say("-ERR locked");
             return routed(network, peer);
         },
         {NoSmtp, "Incoming mail server: unable to delete message", "*locked"},
         1,
         false},
        {"an answer that is not POP3",
         [](FakeNetwork &network, ScriptedPeer &peer) {
             login(peer, "+OK 1 900");
             // 8192 bytes with no line end in reply to RETR.
             peer.expect("RETR 1").sayRaw(QByteArray(8192, 'x'));
             return routed(network, peer);
         },
         {NoSmtp, "*"},
         0,
         false},
        {"all well",
         [](FakeNetwork &network, ScriptedPeer &peer) {
             login(peer, "+OK 1 900");
             // The only case where every step succeeds, so QUIT is sent.
             peer.expect("RETR 1")
                 .sayRaw("+OK\r\nFrom: a@example.org\r\nSubject: one\r\n\r\nbody\r\n.\r\n")
                 .expect("DELE 1")
                 .say("+OK")
                 .expect("QUIT")
                 .say("+OK bye");
             return routed(network, peer);
         },
         {NoSmtp},
         1,
         true},
    };
    MainForm->MailDeleteOnRead = true;
    MainForm->MailDisconnect = true;
    // A 400 ms timeout ends the silence case quickly.
    MailForm->setClientTimeOut(400);
    for (const ReceiveFailure &c : cases) {
        SCOPED_TRACE(c.what);
        FakeNetwork network;
        ScriptedPeer peer;
        servers(c.popHost(network, peer), 110, "nowhere.invalid", 25);
        boxes.clear();
        run(&TMailForm::MailGetButton);
        expectBoxes(c.boxes);
        EXPECT_EQ(rowsIn(Incoming), c.rows);
        // The peer's received text is printed when the QUIT check fails.
        EXPECT_EQ(peer.received().contains("QUIT"), c.quit) << peer.received().constData();
        startOver();
    }
}

TEST_F(MailTransferTest, AMissingAttachmentFolderFailsTheMessageWithAttachments)
{
    startServers();
    ASSERT_TRUE(dovecot.deliver(fixture("dot_lines.eml")));
    ASSERT_TRUE(dovecot.deliver(fixture("same_name_attachments.eml")));
    ASSERT_TRUE(dovecot.deliver(fixture("koi8r_subject.eml")));
    // With the Attach folder removed, the first message is stored and the second fails. The status
    // stays at message 2, and the third is never received.
    ASSERT_TRUE(QDir(base.attachPath()).removeRecursively());
    run(&TMailForm::MailGetButton);
    EXPECT_EQ(rowsIn(Incoming), 1) << "the first; none from the second on";
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.single().icon, ui::MessageIcon::Stop);
    EXPECT_EQ(MailForm->MailStatusText, "Mail: connected. Receiving message 2");
}

// Disconnect during a transfer ends it after the message under way, then disconnects.
TEST_F(MailTransferTest, DisconnectDuringAReceiveStopsAfterTheCurrentMessage)
{
    startServers();
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(dovecot.deliver(fixture("dot_lines.eml")));
    MailForm->MailGetButton->click();
    // The test waits until message 2 is under way before pressing Disconnect.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return MailForm->MailStatusText == "Mail: connected. Receiving message 2"; }, 20000));
    MailForm->MailDisconnectButtonClick();
    finish();
    ASSERT_TRUE(QTest::qWaitFor([] { return !MailForm->MailReciever->isConnected(); }, 10000));
    QCoreApplication::processEvents();
    // Messages 1 and 2 are stored: the one under way is finished before the disconnect. The server
    // keeps all four, since deletion is off.
    EXPECT_EQ(rowsIn(Incoming), 2);
    EXPECT_EQ(MailForm->MailStatusText, "Mail: disconnected.");
    EXPECT_TRUE(MailForm->MailInactImage->isVisibleTo(MailForm));
    EXPECT_EQ(dovecot.messages().size(), 4);
}

// --- Connecting ---

TEST_F(MailTransferTest, TheLoginDialogComesOnlyWithoutAStoredUserAndPassword)
{
    startServers();
    struct Case
    {
        QString user, password;
        bool asked;
        bool cancel;
    };
    // The cases are: both stored, so no dialog; the password missing, so the dialog asks and
    // "secret" is typed; the user missing, so the dialog asks and is cancelled, leaving no
    // connection.
    const Case cases[] = {
        {"alice", "secret", false, false}, {"alice", "", true, false}, {"", "secret", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user.toStdString() + "/" + c.password.toStdString());
        MainForm->MailUser = c.user;
        MainForm->MailPass = c.password;
        ModalScripter script;
        if (c.asked)
            script.then([&](QDialog *dialog) {
                EXPECT_EQ(dialog->objectName(), "MailConnectForm");
                auto *user = dialog->findChild<QLineEdit *>("CMUserEdit");
                auto *password = dialog->findChild<QLineEdit *>("CMPasswordEdit");
                EXPECT_EQ(user->text(), c.user);
                EXPECT_EQ(password->text(), c.password);
                if (c.cancel) {
                    dialog->reject();
                    return;
                }
                password->setText("secret");
                dialog->accept();
            });
        boxes.clear();
        run(&TMailForm::MailConnectButton);
        EXPECT_EQ(script.shown().size(), c.asked ? 1 : 0);
        EXPECT_EQ(MailForm->MailReciever->isConnected(), !c.cancel);
        EXPECT_TRUE(boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
        // The stored password is unchanged whatever was typed in the dialog.
        EXPECT_EQ(MainForm->MailPass, c.password) << "typed values are not kept";
        // The client is aborted so the next case starts disconnected.
        MailForm->MailReciever->abort();
        QCoreApplication::processEvents();
    }
}

TEST_F(MailTransferTest, MailboxContentsListsTheMessagesOnTheServer)
{
    startServers();
    ASSERT_TRUE(dovecot.deliver(fixture("dot_lines.eml")));
    ASSERT_TRUE(dovecot.deliver(fixture("same_name_attachments.eml")));
    // The Mailbox contents button is enabled only while connected.
    EXPECT_FALSE(MailForm->MailSummaryButton->isEnabled());
    run(&TMailForm::MailConnectButton);
    ASSERT_TRUE(MailForm->MailSummaryButton->isEnabled());
    ModalScripter script;
    QList<QStringList> rows;
    script.then([&](QDialog *dialog) {
        auto *grid = dialog->findChild<QTableWidget *>("msGrid");
        for (int row = 0; row < grid->rowCount(); ++row)
            rows << QStringList{grid->item(row, 0)->text(), grid->item(row, 1)->text(),
                                grid->item(row, 2)->text()};
    });
    run(&TMailForm::MailSummaryButton);
    // The title row plus one row per message on the server.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], QStringList({"From", "Subject", "Size"}));
    EXPECT_EQ(rows[1].mid(0, 2), QStringList({"dots@example.org", "Dots"}));
    // The size column shows a number, here more than 200 for the dot_lines fixture.
    EXPECT_GT(rows[1][2].toInt(), 200);
    EXPECT_EQ(rows[2].mid(0, 2), QStringList({"a@example.org", "Two reports"}));
    EXPECT_EQ(mSummaryForm, nullptr);
}

TEST_F(MailTransferTest, AFailedSummaryShowsItsTextAndNoDialog)
{
    FakeNetwork network;
    ScriptedPeer peer;
    login(peer, "+OK 1 900");
    // The server refuses the first TOP. The box shows its text, and no summary dialog opens.
    peer.expect("TOP 1 0").say("-ERR not today");
    servers(routed(network, peer), 110, "nowhere.invalid", 25);
    run(&TMailForm::MailConnectButton);
    boxes.clear();
    ModalScripter noDialog;
    run(&TMailForm::MailSummaryButton);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.single().text.contains("not today")) << boxes.single().text.toStdString();
    EXPECT_TRUE(noDialog.shown().isEmpty());
}

TEST_F(MailTransferTest, TheTimeOutComesFromTheSettingsAndThePreferences)
{
    // The program is closed and the setting written, so the next start() reads MailTimeOut.
    ASSERT_TRUE(MainForm->closeSequence());
    freeWindows();
    mirobeltest::writeSettings(
        [](platform::registry::Registry &r) { r.writeInteger("MailTimeOut", 7); });
    start();
    // The setting is in minutes: 7 gives 7 × 60000 = 420000 ms for both clients.
    EXPECT_EQ(MailForm->MailReciever->timeOut(), 7 * 60000);
    EXPECT_EQ(MailForm->MailSender->timeOut(), 7 * 60000);
    // setClientTimeOut takes milliseconds directly.
    MailForm->setClientTimeOut(1234);
    EXPECT_EQ(MailForm->MailSender->timeOut(), 1234);
}

// --- The dial-up hang-up ---

class MailDialupTest : public MailTransferTest
{
protected:
    void SetUp() override
    {
        MailTransferTest::SetUp();
        // A private tree with net/ppp0, net/ppp1 and run stands in for the system directories.
        // /proc stays real, because the processes checked are real.
        QDir(links.path()).mkpath("net/ppp0");
        QDir(links.path()).mkpath("net/ppp1");
        QDir(links.path()).mkpath("run");
        // The previous roots are kept and restored in TearDown.
        previous = platform::os::setDialupRoots(
            {links.filePath("net"), links.filePath("run"), QStringLiteral("/proc")});
        // A copy of the shell named pppd, so the children started from it run under that program
        // name.
        ASSERT_TRUE(QFile::copy("/bin/sh", links.filePath("pppd")));
    }
    void TearDown() override
    {
        platform::os::setDialupRoots(previous);
        // Any child still running is killed and reaped before the base TearDown.
        for (QProcess *child : children) {
            child->kill();
            child->waitForFinished(5000);
            delete child;
        }
        MailTransferTest::TearDown();
    }

    // A child that says "TERM" when it gets SIGTERM; its pid written for the interface.
    QProcess *link(const QString &program, const QString &interface)
    {
        auto *child = new QProcess;
        children << child;
        // The child prints "up" once running, and on SIGTERM prints "TERM" and exits with code 7.
        child->start(program, {"-c", "trap 'echo TERM; exit 7' TERM; echo up; while :; do sleep "
                                     "0.05; done"});
        // Waiting for "up" makes sure the trap is set before the pid file can lead to a signal.
        EXPECT_TRUE(child->waitForReadyRead(10000));
        child->readLine();
        // The pid goes to run/<interface>.pid in the private tree.
        testsupport::writeFile(links.filePath("run/" + interface + ".pid"),
                               QByteArray::number(child->processId()) + "\n");
        return child;
    }
    static bool terminated(QProcess *child)
    {
        // Exit code 7 comes only from the TERM trap, so a kill by any other means does not count.
        return child->waitForFinished(3000) && child->exitCode() == 7;
    }

    QTemporaryDir links;
    platform::os::DialupRoots previous;
    QList<QProcess *> children;
};

TEST_F(MailDialupTest, DisconnectHangsUpTheLastLinkOnlyWhenAsked)
{
    startServers();
    QProcess *first = link(links.filePath("pppd"), "ppp0");
    QProcess *last = link(links.filePath("pppd"), "ppp1");
    // The hang-up option is on. The line is only hung up when a disconnect happens.
    MainForm->MailBreakRC = true;
    // Without "Disconnect after delivery" the line stays up.
    run(&TMailForm::MailDeliverButton);
    EXPECT_TRUE(MailForm->MailReciever->isConnected());
    EXPECT_FALSE(last->waitForFinished(300));
    run(&TMailForm::MailDisconnectButton);
    // Disconnect hangs up ppp1, the last link, and leaves ppp0 running.
    EXPECT_TRUE(terminated(last));
    EXPECT_EQ(first->state(), QProcess::Running);

    // A pid file that names another program kills nothing.
    QProcess *other = link(QStringLiteral("/bin/sh"), "ppp1");
    run(&TMailForm::MailConnectButton);
    run(&TMailForm::MailDisconnectButton);
    EXPECT_FALSE(other->waitForFinished(300));
    EXPECT_EQ(first->state(), QProcess::Running);

    // With both options the closing step disconnects and hangs up.
    QProcess *again = link(links.filePath("pppd"), "ppp1");
    // With both options on, Receive all's closing step disconnects and hangs up the new ppp1 link.
    MainForm->MailDisconnect = true;
    run(&TMailForm::MailGetButton);
    EXPECT_TRUE(terminated(again));
    EXPECT_EQ(MailForm->MailStatusText, "Mail: disconnected.");
}

} // namespace
