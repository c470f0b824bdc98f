#pragma once

// The signals of a mail client in the order they came, as short words ("connected",
// "failed", "retrieved 2"), with the texts of failed() aside, and waiting for them; the
// scripted greetings of the peers and what Python's email package reads in a sent message.

#include "platform/net/pop3client.h"
#include "platform/net/smtpclient.h"

#include "tests/support/mailservers.h"
#include "tests/support/process.h"
#include "tests/support/scriptedpeer.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

class ClientLog
{
public:
    explicit ClientLog(platform::net::MailClient *client)
    {
        using platform::net::MailClient;
        QObject::connect(client, &MailClient::connected, [this] { add("connected"); });
        QObject::connect(client, &MailClient::disconnected, [this] { add("disconnected"); });
        QObject::connect(client, &MailClient::invalidHost, [this] { add("invalidHost"); });
        QObject::connect(client, &MailClient::connectionFailed,
                         [this] { add("connectionFailed"); });
        QObject::connect(client, &MailClient::authenticationFailed,
                         [this] { add("authenticationFailed"); });
        QObject::connect(client, &MailClient::failure, [this] { add("failure"); });
        QObject::connect(client, &MailClient::failed, [this](const QString &error) {
            errors.append(error);
            add("failed");
        });
        if (auto *pop3 = qobject_cast<platform::net::Pop3Client *>(client)) {
            using platform::net::Pop3Client;
            QObject::connect(pop3, &Pop3Client::retrieved, [this](int n, const QByteArray &bytes) {
                messages.append(bytes);
                add(QStringLiteral("retrieved %1").arg(n));
            });
            QObject::connect(pop3, &Pop3Client::removed,
                             [this](int n) { add(QStringLiteral("removed %1").arg(n)); });
            QObject::connect(pop3, &Pop3Client::summaryReady,
                             [this](int n, const QByteArray &header, qint64 size) {
                                 headers.append(header);
                                 add(QStringLiteral("summary %1 %2").arg(n).arg(size));
                             });
        }
        if (auto *smtp = qobject_cast<platform::net::SmtpClient *>(client)) {
            using platform::net::SmtpClient;
            QObject::connect(smtp, &SmtpClient::sent, [this] { add("sent"); });
            QObject::connect(smtp, &SmtpClient::headerIncomplete,
                             [this] { add("headerIncomplete"); });
            QObject::connect(smtp, &SmtpClient::attachmentNotFound,
                             [this] { add("attachmentNotFound"); });
        }
    }

    // Runs the event loop until `event` has come `count` times in all.
    bool waitFor(const QString &event, int count = 1, int timeoutMs = 20000)
    {
        return QTest::qWaitFor([&] { return events.count(event) >= count; }, timeoutMs);
    }

    // The events since the last take.
    QStringList take() { return std::exchange(events, {}); }

    QStringList events;
    QStringList errors;
    QList<QByteArray> messages;
    QList<QByteArray> headers;

private:
    void add(const QString &event) { events.append(event); }
};

// Hosts for the failure tables: one that no lookup finds, one where nobody listens.
inline QString unknownHost(testsupport::FakeNetwork &, testsupport::ScriptedPeer &)
{
    return QStringLiteral("nowhere.invalid");
}

inline QString closedPort(testsupport::FakeNetwork &network, testsupport::ScriptedPeer &)
{
    network.route(QStringLiteral("closed.example.test"), testsupport::freePort());
    return QStringLiteral("closed.example.test");
}

// The greeting and login every scripted POP3 session starts with.
inline void login(testsupport::ScriptedPeer &peer, const QByteArray &stat = "+OK 2 320")
{
    peer.say("+OK POP3 ready")
        .expect("USER alice")
        .say("+OK")
        .expect("PASS secret")
        .say("+OK logged in")
        .expect("STAT")
        .say(stat);
}

// The greeting of a scripted SMTP session to a client named desk.example.test.
inline void greet(testsupport::ScriptedPeer &peer)
{
    peer.say("220 smtp.example.test ESMTP")
        .expect("EHLO desk.example.test")
        .say("250-smtp.example.test")
        .say("250 8BITMIME");
}

// What Python's email package reads in a message file (tests/net/readmail.py).
inline QJsonObject readBack(const QString &file)
{
    const testsupport::RunResult run =
        testsupport::runProgram(QStringLiteral("/usr/bin/python3"),
                                {QStringLiteral(MIROBEL_SOURCE_DIR "/tests/net/readmail.py"), file},
                                QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return QJsonDocument::fromJson(run.out).object();
}

inline QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}
