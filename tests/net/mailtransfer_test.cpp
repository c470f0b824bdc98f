// A message's whole way: sent over SMTP to aiosmtpd, the stored message handed to dovecot,
// retrieved over POP3 and read into row values and attachment files, which must be what was
// sent.
#include "clientlog.h"

#include "platform/net/receivedmail.h"

#include "tests/support/files.h"
#include "tests/support/mailservers.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::net;
using testsupport::readFile;

TEST(MailTransfer, WhatIsSentIsWhatIsReceived)
{
    testsupport::SmtpSink sink;
    testsupport::DovecotServer dovecot;
    QString error;
    // Both servers must be running before anything is sent; each start reports why it failed
    // through error.
    ASSERT_TRUE(sink.start(&error)) << error.toStdString();
    ASSERT_TRUE(dovecot.start(&error)) << error.toStdString();

    QTemporaryDir dir;
    QByteArray binary;
    // 100000 bytes whose values spread over the whole byte range, NUL, CR and LF included, so the
    // attachment only survives if its encoding is binary-transparent.
    for (int i = 0; i < 100000; ++i)
        binary.append(char((i * 13 + i / 97) & 0xff));
    testsupport::writeFile(dir.filePath("photo.jpg"), binary);
    // The text attachment holds a lone "." line with bare LFs, which must come back byte for byte.
    testsupport::writeFile(dir.filePath("заметки.txt"), "строка\n.\n");

    OutgoingMail first;
    first.fromName = QStringLiteral("Анна Иванова");
    first.fromAddress = QStringLiteral("anna@example.test");
    first.to = {QStringLiteral("bob@example.test")};
    first.subject = QStringLiteral("Фото и заметки");
    // The body's "." and ".." lines are doubled by the DATA encoder and must come back single
    // after POP3 unstuffing.
    first.body = QStringLiteral("Смотри вложения.\r\n.\r\n..\r\nКонец");
    first.attachments = {dir.filePath("photo.jpg"), dir.filePath("заметки.txt")};
    OutgoingMail second;
    // The second message has no body and no attachments, and its display name is just the address.
    second.fromName = QStringLiteral("bob@example.test");
    second.fromAddress = QStringLiteral("bob@example.test");
    second.to = {QStringLiteral("anna@example.test")};
    second.subject = QStringLiteral("Re: nothing");

    SmtpClient smtp;
    smtp.setHost(QStringLiteral("127.0.0.1"));
    smtp.setPort(sink.port());
    ClientLog sent(&smtp);
    smtp.connectToServer();
    ASSERT_TRUE(sent.waitFor("connected"));
    smtp.send(first);
    ASSERT_TRUE(sent.waitFor("sent"));
    smtp.send(second);
    // The count 2 waits for the second "sent" event, the one for the second message.
    ASSERT_TRUE(sent.waitFor("sent", 2)) << sent.errors.join('\n').toStdString();
    // The sink writes its message files on its own schedule, so the test waits up to 5 seconds for
    // both to appear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.messageFiles().size() == 2; }, 5000));
    for (const QString &file : sink.messageFiles())
        ASSERT_TRUE(dovecot.deliver(readFile(file)));

    Pop3Client pop3;
    pop3.setHost(QStringLiteral("127.0.0.1"));
    pop3.setPort(dovecot.port());
    pop3.setUserId(dovecot.user());
    pop3.setPassword(dovecot.password());
    ClientLog received(&pop3);
    pop3.connectToServer();
    ASSERT_TRUE(received.waitFor("connected")) << received.errors.join('\n').toStdString();
    // The message count is known as soon as the client reports it is connected.
    ASSERT_EQ(pop3.messageCount(), 2);
    pop3.retrieve(1);
    ASSERT_TRUE(received.waitFor("retrieved 1"));
    pop3.retrieve(2);
    ASSERT_TRUE(received.waitFor("retrieved 2"));

    QDir(dir.path()).mkpath("Attach");
    // messages[0] is the first message retrieved, which is the first one sent.
    const auto row = receiveMail(received.messages[0], dir.filePath("Attach"), &error);
    ASSERT_TRUE(row) << error.toStdString();
    // The row's sender joins the display name and the address as "Name <address>".
    EXPECT_EQ(row->from, QStringLiteral("Анна Иванова <anna@example.test>"));
    EXPECT_EQ(row->subject, first.subject);
    EXPECT_EQ(row->body, first.body);
    EXPECT_EQ(row->attachments, (QStringList{"photo.jpg", "заметки.txt"}));
    EXPECT_EQ(readFile(dir.filePath("Attach/photo.jpg")), binary);
    EXPECT_EQ(readFile(dir.filePath("Attach/заметки.txt")), "строка\n.\n");
    EXPECT_TRUE(row->head.contains("X-Mailer: Mirobel 1.15"));

    const auto reply = receiveMail(received.messages[1], dir.filePath("Attach"), &error);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->from, "bob@example.test");
    EXPECT_EQ(reply->subject, "Re: nothing");
    // An empty body is read back as a single space.
    EXPECT_EQ(reply->body, " ");
    EXPECT_TRUE(reply->attachments.isEmpty());
}
