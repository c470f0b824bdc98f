// The Mail window's traffic with the mail servers: connecting and disconnecting, Outcoming
// messages sent over SMTP to Sent, POP3 messages received into Incoming with their attachments
// in the attachment folder, the mailbox contents, and the dial-up hang-up afterwards.
//
// Each command is a chain of steps on the clients' answers (no waiting loop): a step starts a
// request and awaits its answer, whose handler is the next step. A failed request shows its
// text and ends the command where it stands.
#include "mirobel/records/mailchild.h"

#include "mirobel/component.h"
#include "mirobel/createform.h"
#include "mirobel/main.h"
#include "mirobel/modalform.h"
#include "mirobel/records/mcform.h"
#include "mirobel/records/msform.h"
#include "mirobel/statusbar.h"
#include "mirobel/tables.h"
#include "platform/data/clientdataset.h"
#include "platform/net/outgoingmail.h"
#include "platform/net/pop3client.h"
#include "platform/net/receivedmail.h"
#include "platform/net/smtpclient.h"
#include "platform/os/dialup.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/modalrunner.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>

#include <algorithm>

namespace mirobel {

using platform::net::MailClient;
using platform::net::Pop3Client;
using platform::net::SmtpClient;

namespace {

// Folder numbers as a row's STATE field stores them; showFolder and the STATE writes below use the
// same numbers.
enum Folder
{
    Incoming = 0,
    Outcoming = 1,
    Sent = 2
};

const QString ProgramTitle = QStringLiteral("Mirobel");

// Clamps before narrowing, so a setting of 70000 becomes 65535 and -1 becomes 0 instead of
// wrapping.
quint16 portOf(int setting)
{
    return quint16(std::clamp(setting, 0, 65535));
}

// Turns a multi-line field into a list with one entry per line. CRLF, LF or CR each count as one
// break, and empty lines are dropped, so "a\r\n\r\nb\r\n" gives two entries.
QStringList linesOf(const QString &text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\\r\\n|\\n|\\r"));
    return text.split(lineEnd, Qt::SkipEmptyParts);
}

} // namespace

// --- Clients ---

void TMailForm::setupClients()
{
    MailReciever = makeComponent<Pop3Client>("MailReciever", this);
    MailSender = makeComponent<SmtpClient>("MailSender", this);
}

// Each client signal may go to two places: the window's event handler (status, flags, error boxes)
// and the ClientAnswer a running command awaits. Both are posted through m_steps in connection
// order, so for one signal the handler runs first. For example, MailSenderConnect sets
// SenderConnected before the step awaiting m_smtpAnswer tests it.
void TMailForm::connectClients()
{
    // Every event is handled from the event loop, in the order the events came.
    auto posted = [this](void (TMailForm::*handler)()) {
        return [this, handler] { m_steps.post([this, handler] { (this->*handler)(); }); };
    };
    auto answer = [this](records::ClientAnswer &waiter) {
        // The waiter is a member of the window, so capturing it by reference stays valid while the
        // window lives. Success is given as an empty error.
        return [this, &waiter] { m_steps.post([&waiter] { waiter.give({}); }); };
    };
    auto refusal = [this](records::ClientAnswer &waiter) {
        return [this, &waiter](const QString &error) {
            m_steps.post([&waiter, error] {
                // A failure that came without text still gets a text, since an empty error would
                // read as success to the awaiting step.
                waiter.give(error.isEmpty() ? QStringLiteral("The request failed") : error);
            });
        };
    };

    Pop3Client *pop3 = MailReciever;
    connect(pop3, &MailClient::connected, this, posted(&TMailForm::MailRecieverConnect));
    connect(pop3, &MailClient::connected, this, answer(m_popAnswer));
    connect(pop3, &MailClient::disconnected, this, posted(&TMailForm::MailRecieverDisconnect));
    connect(pop3, &MailClient::disconnected, this, answer(m_popGone));
    connect(pop3, &MailClient::invalidHost, this, posted(&TMailForm::MailRecieverInvalidHost));
    connect(pop3, &MailClient::connectionFailed, this,
            posted(&TMailForm::MailRecieverConnectionFailed));
    connect(pop3, &MailClient::authenticationFailed, this,
            posted(&TMailForm::MailRecieverAuthenticationFailed));
    connect(pop3, &MailClient::failure, this, posted(&TMailForm::MailRecieverFailure));
    connect(pop3, &MailClient::failed, this, refusal(m_popAnswer));
    // The bytes wait in m_retrieved until the awaiting step in receiveNext takes them out with
    // std::exchange.
    connect(pop3, &Pop3Client::retrieved, this, [this](int, const QByteArray &bytes) {
        m_steps.post([this, bytes] {
            m_retrieved = bytes;
            m_popAnswer.give({});
        });
    });
    connect(pop3, &Pop3Client::removed, this, [this] {
        // The flag is set as soon as the client reports the removal, not when the posted step
        // runs, so a QUIT chosen before that step still knows a message was marked.
        m_deletionsPending = true;
        m_steps.post([this] { m_popAnswer.give({}); });
    });
    connect(pop3, &Pop3Client::summaryReady, this,
            [this](int, const QByteArray &header, qint64 size) {
                m_steps.post([this, header, size] {
                    // summarizeNext takes the header out and reads the size for the message it
                    // asked about.
                    m_summaryHeader = header;
                    m_summarySize = size;
                    m_popAnswer.give({});
                });
            });

    SmtpClient *smtp = MailSender;
    connect(smtp, &MailClient::connected, this, posted(&TMailForm::MailSenderConnect));
    connect(smtp, &MailClient::connected, this, answer(m_smtpAnswer));
    connect(smtp, &MailClient::disconnected, this, posted(&TMailForm::MailSenderDisconnect));
    connect(smtp, &MailClient::disconnected, this, answer(m_smtpGone));
    connect(smtp, &MailClient::invalidHost, this, posted(&TMailForm::MailSenderInvalidHost));
    connect(smtp, &MailClient::connectionFailed, this,
            posted(&TMailForm::MailSenderConnectionFailed));
    connect(smtp, &MailClient::authenticationFailed, this,
            posted(&TMailForm::MailSenderAuthenticationFailed));
    connect(smtp, &MailClient::failure, this, posted(&TMailForm::MailSenderFailure));
    connect(smtp, &SmtpClient::headerIncomplete, this,
            posted(&TMailForm::MailSenderHeaderIncomplete));
    connect(smtp, &SmtpClient::attachmentNotFound, this,
            posted(&TMailForm::MailSenderAttachmentNotFound));
    connect(smtp, &MailClient::failed, this, refusal(m_smtpAnswer));
    // A finished send answers on m_smtpAnswer, the same waiter as the connection, so only one SMTP
    // request can be awaited at a time.
    connect(smtp, &SmtpClient::sent, this, answer(m_smtpAnswer));
}

void TMailForm::setClientTimeOut(int milliseconds)
{
    MailReciever->setTimeOut(milliseconds);
    MailSender->setTimeOut(milliseconds);
}

int TMailForm::clientTimeOut() const
{
    // Reads only the POP3 client's value; setClientTimeOut keeps both clients equal.
    return MailReciever->timeOut();
}

// --- Events ---

void TMailForm::serverBox(const char *text)
{
    platform::ui::messageBox(QLatin1String(text), ProgramTitle,
                             platform::ui::MB_OK | platform::ui::MB_ICONSTOP);
}

void TMailForm::MailRecieverConnect()
{
    // The count is cached here, so every later "New messages" status shows the count from this
    // connection, even after messages were received.
    m_messageCount = MailReciever->messageCount();
    updateCommandState();
    setStatus(newMessagesStatus());
    MailConImage->show();
    MailDiscImage->hide();
}

// Also while the program ends: only what still exists is touched.
void TMailForm::MailRecieverDisconnect()
{
    // Marks belong to the POP3 session, so the flag ends with it.
    m_deletionsPending = false;
    updateCommandState();
    if (MainForm && MainForm->MainStatusBar)
        setStatus(QStringLiteral("Mail: disconnected."));
    MailDiscImage->show();
    MailConImage->hide();
    showIdle();
}

void TMailForm::MailRecieverInvalidHost()
{
    serverBox("Incoming mail server: invalid host name");
}

void TMailForm::MailRecieverConnectionFailed()
{
    serverBox("Incoming mail server: unable to connect");
}

void TMailForm::MailRecieverAuthenticationFailed()
{
    serverBox("Incoming mail server: identification error");
}

void TMailForm::MailRecieverFailure()
{
    serverBox("Incoming mail server: unable to delete message");
}

void TMailForm::MailSenderConnect()
{
    SenderConnected = true;
}

void TMailForm::MailSenderDisconnect()
{
    SenderConnected = false;
}

void TMailForm::MailSenderConnectionFailed()
{
    serverBox("Outcoming mail server: unable to connect");
    // Clearing the flag makes the next Send all try to connect again instead of sending on a dead
    // link.
    SenderConnected = false;
}

void TMailForm::MailSenderInvalidHost()
{
    serverBox("Outcoming mail server: invalid host name");
}

void TMailForm::MailSenderAuthenticationFailed()
{
    serverBox("Outcoming mail server: identification error");
}

void TMailForm::MailSenderHeaderIncomplete()
{
    serverBox("Outcoming mail server: header is incomplete");
}

void TMailForm::MailSenderAttachmentNotFound()
{
    serverBox("Outcoming mail server: attachment not found");
}

void TMailForm::MailSenderFailure()
{
    serverBox("Outcoming mail server: unable to send message");
}

// --- Status ---

void TMailForm::setStatus(const QString &text)
{
    MailStatusText = text;
    MainForm->MainStatusBar->setPanelText(0, text);
}

QString TMailForm::newMessagesStatus() const
{
    return QStringLiteral("Mail: connected. New messages %1").arg(m_messageCount);
}

void TMailForm::showActivity(const QString &hint)
{
    MailActImage->setToolTip(hint);
    MailActImage->setStatusTip(hint);
    MailActImage->show();
    MailInactImage->hide();
}

void TMailForm::showIdle()
{
    MailInactImage->show();
    MailActImage->hide();
}

// --- Commands ---

bool TMailForm::beginTransfer()
{
    // A second command would talk over the first on the same connection.
    if (m_transferring)
        return false;
    m_transferring = true;
    // An open edit of the mail table is posted before the command starts moving the table's
    // cursor.
    if (MainForm->MailTable->editing())
        MainForm->MailTable->post();
    return true;
}

void TMailForm::endTransfer()
{
    // Cleared before a requested disconnect runs, because MailDisconnectButtonClick would
    // otherwise see a running transfer and only set m_stopRequested again.
    m_transferring = false;
    if (std::exchange(m_stopRequested, false))
        MailDisconnectButtonClick();
}

void TMailForm::transferFailed(const QString &error)
{
    // endTransfer comes after the error, so a Disconnect asked during the failed command still
    // runs.
    platform::ui::Application().ShowException(error);
    endTransfer();
}

// sendNext and receiveNext call this at the start of each message. A pending Disconnect ends the
// command there: the status is reset and endTransfer runs the disconnect. The chain's `then` (such
// as closingStep) is never called.
bool TMailForm::stoppedForDisconnect()
{
    if (!m_stopRequested)
        return false;
    setStatus(newMessagesStatus());
    showIdle();
    endTransfer();
    return true;
}

void TMailForm::MailConnectButtonClick()
{
    // The outcome is ignored: a failed connection was already reported by the client events, and
    // the command ends either way.
    if (beginTransfer())
        ConnectServers([this](bool) { endTransfer(); });
}

void TMailForm::MailDisconnectButtonClick()
{
    // While a command runs, Disconnect only asks it to stop. endTransfer calls this method again
    // once the current message is done.
    if (m_transferring) {
        m_stopRequested = true;
        return;
    }
    // This cannot fail, since no transfer runs here; it marks the disconnect as running and posts
    // any open edit.
    beginTransfer();
    // MailBreakRC decides whether the dial-up link is hung up once both QUITs are done.
    disconnectServers(MainForm->MailBreakRC, [this] { endTransfer(); });
}

void TMailForm::MailSendButtonClick()
{
    if (!beginTransfer())
        return;
    auto send = [this] {
        // SendOutgoing takes every row the table holds at that moment, so Outcoming has to be
        // shown first.
        showFolder(Outcoming);
        Then close = [this] { closingStep([this] { endTransfer(); }); };
        if (folderHasRows()) {
            SendOutgoing(close);
        } else {
            platform::ui::messageBox(QStringLiteral("Outcoming folder is empty"), ProgramTitle,
                                     platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
            close();
        }
    };
    // SenderConnected already being true means no login or connection is needed.
    if (SenderConnected) {
        send();
        return;
    }
    ConnectServers([this, send](bool connected) {
        // The POP3 login alone is not enough to send. If SMTP did not come up, its failure was
        // already shown by the client events, and the command just ends.
        if (connected && SenderConnected)
            send();
        else
            endTransfer();
    });
}

void TMailForm::MailGetButtonClick()
{
    if (!beginTransfer())
        return;
    Then close = [this] { closingStep([this] { endTransfer(); }); };
    // Already connected: ReceiveIncoming checks for an empty mailbox itself and passes straight on
    // without a box.
    if (MailReciever->isConnected()) {
        showFolder(Incoming);
        ReceiveIncoming(close);
        return;
    }
    ConnectServers([this, close](bool connected) {
        if (!connected || !MailReciever->isConnected()) {
            endTransfer();
            return;
        }
        showFolder(Incoming);
        // After a fresh connection, an empty mailbox gets an information box; the closing step
        // still runs.
        if (MailReciever->messageCount() != 0) {
            ReceiveIncoming(close);
        } else {
            platform::ui::messageBox(QStringLiteral("There are no new messages"), ProgramTitle,
                                     platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
            close();
        }
    });
}

void TMailForm::MailDeliverButtonClick()
{
    if (!beginTransfer())
        return;
    auto deliver = [this] {
        Then receive = [this] {
            showFolder(Incoming);
            Then close = [this] { closingStep([this] { endTransfer(); }); };
            // Deliver all shows no box for an empty mailbox; it just runs the closing step.
            if (MailReciever->messageCount() != 0)
                ReceiveIncoming(close);
            else
                close();
        };
        showFolder(Outcoming);
        // With no outgoing rows, receiving starts at once. A failed send ends the command through
        // transferFailed, so nothing is received.
        if (folderHasRows())
            SendOutgoing(receive);
        else
            receive();
    };
    // Only the POP3 connection is needed to go on.
    if (MailReciever->isConnected()) {
        deliver();
        return;
    }
    ConnectServers([this, deliver](bool connected) {
        if (connected && MailReciever->isConnected())
            deliver();
        else
            endTransfer();
    });
}

void TMailForm::MailSummaryButtonClick()
{
    // Summary never connects: with no POP3 link, or with another command running, the click does
    // nothing.
    if (!MailReciever->isConnected() || !beginTransfer())
        return;
    summarizeNext(1, {});
}

void TMailForm::summarizeNext(int message, QList<MailSummary> summaries)
{
    // Messages this session marked deleted are skipped, since the server refuses them.
    while (message <= MailReciever->messageCount() && MailReciever->isDeleted(message))
        ++message;
    if (message > MailReciever->messageCount()) {
        // The transfer ends before the modal form opens, so a Disconnect asked meanwhile starts
        // first and the transfer commands stay free while the form is up.
        endTransfer();
        TmSummaryForm *form = createForm(mSummaryForm, this, summaries);
        // freeForm runs when this branch leaves, even if runModal throws.
        const auto release = qScopeGuard([] { freeForm(mSummaryForm); });
        platform::ui::runModal(form);
        return;
    }
    // The list is captured by value and the lambda is mutable, so each step appends to its own
    // copy and moves it to the next step.
    m_popAnswer.await([this, message, summaries](const QString &error) mutable {
        if (!error.isEmpty()) {
            transferFailed(error);
            return;
        }
        const platform::net::HeaderSummary header =
            platform::net::summarizeHeader(std::exchange(m_summaryHeader, {}));
        summaries.append({header.from, header.subject, m_summarySize});
        summarizeNext(message + 1, std::move(summaries));
    });
    MailReciever->summarize(message);
}

// --- Connecting and disconnecting ---

void TMailForm::ConnectServers(std::function<void(bool)> done)
{
    if (MailReciever->isConnected()) {
        // An SMTP link the server dropped while idle is made again.
        connectSender([done] { done(true); });
        return;
    }
    QString user = MainForm->MailUser;
    QString password = MainForm->MailPass;
    // Only the callback sets `confirmed`. If the login form ends without calling it, the login
    // counts as cancelled and done(false) runs without any request.
    if (user.isEmpty() || password.isEmpty()) {
        // What is typed serves this connection only.
        bool confirmed = false;
        showModalForm(MailConnectForm, this, [&](const TMailConnectForm *login) {
            confirmed = true;
            user = login->CMUserEdit->text();
            password = login->CMPasswordEdit->text();
        });
        if (!confirmed) {
            done(false);
            return;
        }
    }
    MailReciever->setUserId(user);
    MailReciever->setPassword(password);
    MailReciever->setHost(MainForm->POPMailHost);
    // Out-of-range port settings are clamped by portOf.
    MailReciever->setPort(portOf(MainForm->POPMailPort));
    // A failed connection was reported by the client's events: the command goes on.
    m_popAnswer.await([this, done](const QString &) { connectSender([done] { done(true); }); });
    MailReciever->connectToServer();
}

void TMailForm::connectSender(Then then)
{
    // A link already up, or an attempt already under way, does not wait: `then` runs at once, and
    // the caller decides by SenderConnected.
    if (MailSender->isConnected() || MailSender->isBusy()) {
        then();
        return;
    }
    MailSender->setHost(MainForm->SMTPMailHost);
    MailSender->setPort(portOf(MainForm->SMTPMailPort));
    // The error is ignored because the client events already reported any failure.
    m_smtpAnswer.await([then](const QString &) { then(); });
    MailSender->connectToServer();
}

void TMailForm::closingStep(Then then)
{
    // MailDisconnect decides whether Deliver all, Send all and Receive all disconnect when they
    // finish.
    if (MainForm->MailDisconnect)
        disconnectServers(MainForm->MailBreakRC, std::move(then));
    else
        then();
}

void TMailForm::disconnectServers(bool hangUp, Then then)
{
    // POP3 quits before SMTP, and any hang-up waits for both.
    quitReceiver([this, hangUp, then] {
        quitSender([hangUp, then] {
            if (hangUp)
                platform::os::hangUpLastDialupLink(); // errors are not reported
            then();
        });
    });
}

void TMailForm::quitReceiver(Then then)
{
    // A client that is not connected is passed over, so disconnecting twice is harmless.
    if (!MailReciever->isConnected()) {
        then();
        return;
    }
    m_popGone.await([then](const QString &) { then(); });
    // QUIT makes the server delete the messages marked: only once their rows are on disk. When
    // they cannot be written, the line is dropped and the server keeps the messages.
    if (m_deletionsPending && !saveMailTable())
        MailReciever->abort();
    else
        MailReciever->disconnectFromServer();
}

void TMailForm::quitSender(Then then)
{
    if (!MailSender->isConnected()) {
        then();
        return;
    }
    m_smtpGone.await([then](const QString &) { then(); });
    MailSender->disconnectFromServer();
}

bool TMailForm::saveMailTable()
{
    // The mail table is saved to mail.dat in the program's path. Any exception on the way becomes
    // a stop box and a false result.
    platform::data::ClientDataSet *table = MainForm->MailTable;
    try {
        if (table->editing())
            table->post();
        // Merging the change log before saving makes the written file hold the rows as they now
        // stand.
        table->mergeChangeLog();
        table->saveToFile(tables::dataFilePath(MainForm->Path, "mail.dat"));
        return true;
    } catch (const std::exception &) {
        platform::ui::messageBox(QStringLiteral("Unable to save data"), ProgramTitle,
                                 platform::ui::MB_OK | platform::ui::MB_ICONSTOP);
        return false;
    }
}

void TMailForm::endConnections(bool mailSaved)
{
    // No answers are awaited here: QUIT, or an abort, is only issued while the program ends.
    if (MailReciever->isConnected()) {
        if (m_deletionsPending && !mailSaved)
            MailReciever->abort();
        else
            MailReciever->disconnectFromServer();
    }
    if (MailSender->isConnected())
        MailSender->disconnectFromServer();
}

// --- Sending ---

void TMailForm::SendOutgoing(Then then)
{
    // The rows to send are those of this moment, by ID: rows that leave the folder meanwhile are
    // skipped, and the cursor may go anywhere between two messages.
    platform::data::ClientDataSet *table = MainForm->MailTable;
    // The ID column is looked up once, and each row's ID is read by position, so the cursor does
    // not move while the list is built.
    const int idField = table->fieldByName("ID")->index();
    QList<int> ids;
    for (int row = 0; row < table->recordCount(); ++row)
        ids.append(table->valueAt(row, idField).toInt());
    showActivity(QStringLiteral("Sending"));
    sendNext(std::move(ids), 0, 0, std::move(then));
}

bool TMailForm::locateOutgoing(int id)
{
    // The user may switch folders while a send is under way, so Outcoming is shown again before
    // the row is searched for.
    if (CurrentFolder != Outcoming)
        showFolder(Outcoming);
    platform::data::ClientDataSet *table = MainForm->MailTable;
    if (table->editing())
        table->post();
    // Returns false when the row has left Outcoming or was deleted; sendNext then skips its ID.
    return table->locate(QStringLiteral("ID"), id);
}

platform::net::OutgoingMail TMailForm::outgoingOf() const
{
    const platform::data::ClientDataSet *table = MainForm->MailTable;
    auto field = [table](const char *name) {
        return table->fieldByName(QLatin1String(name))->asString();
    };
    platform::net::OutgoingMail mail;
    mail.fromName = field("FROM");
    // The sender address is the SMTPMailAddress setting when one is set; otherwise it is the row's
    // FROM text.
    mail.fromAddress =
        MainForm->SMTPMailAddress.isEmpty() ? mail.fromName : MainForm->SMTPMailAddress;
    mail.to = linesOf(field("TO"));
    mail.subject = field("SUBJECT");
    mail.body = field("BODY");
    mail.attachments = linesOf(field("ATTACHMENT"));
    return mail;
}

void TMailForm::sendNext(QList<int> ids, qsizetype index, int sent, Then then)
{
    if (stoppedForDisconnect())
        return;
    // Skips IDs that can no longer be found. Take ids [4, 7, 9] where row 7 was deleted: after 4
    // is sent, index 1 fails to locate, and the loop moves on to 9.
    while (index < ids.size() && !locateOutgoing(ids[index]))
        ++index;
    if (index == ids.size()) {
        setStatus(newMessagesStatus());
        showIdle();
        then();
        return;
    }
    // `number` counts messages sent, not positions in the list, so in that example row 9 shows as
    // message 2.
    const int number = sent + 1;
    setStatus(QStringLiteral("Mail: connected. Sending message %1").arg(number));
    // The client refuses a message with a line break in a header value or a bad address, a
    // missing recipient or a missing attachment before anything is sent.
    const platform::net::OutgoingMail mail = outgoingOf();
    const int id = ids[index];
    m_smtpAnswer.await([this, ids, index, number, id, then](const QString &error) {
        if (!error.isEmpty()) {
            transferFailed(error); // the message stays in Outcoming
            return;
        }
        // The row is found again after the answer, because the cursor may have moved while the
        // send was waiting. If the row has vanished, the message is sent but no row changes.
        if (locateOutgoing(id)) {
            platform::data::ClientDataSet *table = MainForm->MailTable;
            table->edit();
            // STATE Sent moves the row out of Outcoming.
            table->fieldByName("STATE")->setAsInteger(Sent);
            table->post();
        }
        sendNext(ids, index + 1, number, then);
    });
    MailSender->send(mail);
}

// --- Receiving ---

void TMailForm::ReceiveIncoming(Then then)
{
    // An empty mailbox goes straight to `then`, with no activity shown.
    if (MailReciever->messageCount() == 0) {
        then();
        return;
    }
    showActivity(QStringLiteral("Receiving"));
    receiveNext(1, std::move(then));
}

void TMailForm::receiveNext(int message, Then then)
{
    if (stoppedForDisconnect())
        return;
    // The server refuses the messages this session marked deleted: a second Receive all in one
    // connection skips them.
    while (message <= MailReciever->messageCount() && MailReciever->isDeleted(message))
        ++message;
    if (message > MailReciever->messageCount()) {
        UpdateMailControls();
        setStatus(newMessagesStatus());
        showIdle();
        then();
        return;
    }
    // The number shown is the server's message number, so it can skip numbers that were already
    // marked deleted.
    setStatus(QStringLiteral("Mail: connected. Receiving message %1").arg(message));
    m_popAnswer.await([this, message, then](const QString &error) {
        if (!error.isEmpty()) {
            transferFailed(error);
            return;
        }
        QString why;
        const std::optional<platform::net::MailRow> row =
            platform::net::receiveMail(std::exchange(m_retrieved, {}), m_attachFolder, &why);
        if (!row) {
            transferFailed(why);
            return;
        }
        appendIncoming(*row);
        // When MailDeleteOnRead is off, the message stays on the server and the loop moves on.
        if (!MainForm->MailDeleteOnRead) {
            receiveNext(message + 1, then);
            return;
        }
        m_popAnswer.await([this, message, then](const QString &refused) {
            if (!refused.isEmpty())
                transferFailed(refused); // the row is stored already
            else
                receiveNext(message + 1, then);
        });
        // The removal is asked only after the row was appended; the server deletes the message at
        // QUIT.
        MailReciever->remove(message);
    });
    MailReciever->retrieve(message);
}

void TMailForm::appendIncoming(const platform::net::MailRow &row)
{
    platform::data::ClientDataSet *table = MainForm->MailTable;
    // An open edit is posted so that append does not meet it.
    if (table->editing())
        table->post();
    QString attachments;
    // Each name ends with CRLF, the last one too, which linesOf splits back: ["a.txt", "b.gif"]
    // gives "a.txt\r\nb.gif\r\n".
    for (const QString &name : row.attachments)
        attachments += name + QStringLiteral("\r\n");
    table->append();
    // TO is not set here, so it keeps whatever append gives a new row.
    table->fieldByName("STATE")->setAsInteger(Incoming);
    table->fieldByName("FROM")->setAsString(row.from);
    table->fieldByName("ATTACHMENT")->setAsString(attachments);
    table->fieldByName("BODY")->setAsString(row.body);
    table->fieldByName("HEAD")->setAsString(row.head);
    table->fieldByName("SUBJECT")->setAsString(row.subject);
    table->post();
}

} // namespace mirobel
