#pragma once

// The Mail window: one folder of the mail table at a time (Incoming, Outcoming, Sent, Deleted),
// a grid of its messages, the sender, recipients and subject of the current one and its body.
// Outgoing messages are written here: their recipients and subject in the grid, their body in
// the editor below, their attachments in the attachment dialog.

#include "mirobel/commands.h"
#include "mirobel/records/mailfont.h"
#include "mirobel/records/mailsteps.h"
#include "mirobel/records/recordgrid.h"

#include <QWidget>

#include <functional>
#include <span>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QToolBar;
class QToolButton;

namespace platform::net {
class Pop3Client;
class SmtpClient;
struct MailRow;
struct OutgoingMail;
} // namespace platform::net
namespace platform::ui {
class FileDialog;
class FontDialog;
} // namespace platform::ui

namespace mirobel {

struct MailSummary;

class TMailForm : public QWidget
{
    Q_OBJECT
public:
    explicit TMailForm(QWidget *parent = nullptr);

    // --- Components ---
    QWidget *MailCoolBar;
    QToolBar *MailButtonsToolBar;
    QToolButton *MailNewButton, *MailDeleteButton, *MailClipButton, *MailHeaderButton,
        *MailConnectButton, *MailDisconnectButton, *MailSummaryButton, *MailDeliverButton,
        *MailSendButton, *MailGetButton;
    QWidget *MailFoldersPanel;
    // Connected / disconnected, and a transfer running / none.
    QLabel *MailConImage, *MailDiscImage, *MailInactImage, *MailActImage;
    QLabel *MailFolderLabel;
    // The folder list: "Incoming", "Outcoming", "Sent", "Deleted" (index = STATE).
    QComboBox *MailModeComboBox;
    platform::ui::DBGrid *MailDBGrid;
    QSplitter *MailSplitter;
    QWidget *MailSubscribePanel;
    QLabel *MailFromDBText, *MailToDBText, *MailSubjectDBText;
    QWidget *MailMemoPanel;
    QToolBar *MailMemoToolBar;
    QToolButton *MailMemoOpenButton, *MailMemoSaveButton, *MailMemoCutButton, *MailMemoCopyButton,
        *MailMemoPasteButton, *MailMemoUndoButton, *MailMemoRedoButton, *MailMemoFontButton;
    QPlainTextEdit *MailDBMemo;
    QMenu *MailGridPopupMenu;
    QAction *MailGridNewItem, *MailGridDeleteItem;
    QMenu *MailMemoPopupMenu;
    QAction *MailMemoCutItem, *MailMemoCopyItem, *MailMemoPastetem;
    platform::ui::FileDialog *MailOpenDialog, *MailSaveDialog;
    platform::ui::FontDialog *MailFontDialog;
    // The POP3 and SMTP clients.
    platform::net::Pop3Client *MailReciever;
    platform::net::SmtpClient *MailSender;

    // --- Fields ---
    // The SMTP client is connected.
    bool SenderConnected = false;
    // The folder the list last applied (0 to 3).
    int CurrentFolder = 1;
    // The window's own status line, shown in panel 0 while the window is active.
    QString MailStatusText;

    // Outcoming messages are editable, others not; then the command state.
    void UpdateMailControls();

    // --- Frame handlers ---
    void FormActivate();
    platform::ui::SortMark MailDBGridGetBtnParams(platform::data::Field *field);
    void MailDBGridTitleBtnClick(int column, platform::data::Field *field);
    void MailDBGridKeyDown(int &key, Qt::KeyboardModifiers shift);

    // Every command's state: the message commands need a message in the shown folder, cut and
    // copy a selection in the body, paste text on the clipboard, undo and redo follow the
    // body's one step of undo.
    void updateCommandState();

    // --- Handlers ---
    // Shows the folder the list names (the list's own change, and code that set the list).
    void MailModeComboBoxChange();
    void MailGridPopupMenuPopup();
    void MailDBMemoChange();
    void MailDBMemoDblClick();
    void MailDBMemoKeyUp();
    void MailDBMemoMouseUp();

    // --- Commands ---
    void MailNewButtonClick();
    void MailDeleteButtonClick();
    void MailClipButtonClick();
    void MailHeaderButtonClick();
    void MailConnectButtonClick();
    void MailDisconnectButtonClick();
    void MailSummaryButtonClick();
    void MailDeliverButtonClick();
    void MailSendButtonClick();
    void MailGetButtonClick();
    void MailMemoOpenButtonClick();
    void MailMemoSaveButtonClick();
    void MailMemoCutButtonClick();
    void MailMemoCopyButtonClick();
    void MailMemoPasteButtonClick();
    void MailMemoUndoButtonClick();
    void MailMemoRedoButtonClick();
    void MailMemoFontButtonClick();

    // The window's buttons and items and the handlers they run.
    static std::span<const Command<TMailForm>> commands();

    // A message to the address, begun from another window (the Contacts window's Send message):
    // the window comes to the front on its Outcoming folder with its grid active, and a new
    // outgoing row with TO, FROM := SMTPMailSender and the subject is posted.
    void beginMessageTo(const QString &address, const QString &subject = QString());

    // The font of the body as the settings keep it.
    const records::MailFont &mailFont() const { return m_mailFont; }

    // --- Transfer (mailtransfer.cpp) ---
    // The clients' events.
    void MailRecieverConnect();
    void MailRecieverDisconnect();
    void MailRecieverInvalidHost();
    void MailRecieverConnectionFailed();
    void MailRecieverAuthenticationFailed();
    void MailRecieverFailure();
    void MailSenderConnect();
    void MailSenderDisconnect();
    void MailSenderConnectionFailed();
    void MailSenderInvalidHost();
    void MailSenderAuthenticationFailed();
    void MailSenderHeaderIncomplete();
    void MailSenderAttachmentNotFound();
    void MailSenderFailure();

    // The time-out of both clients at each wait for their server, in milliseconds.
    void setClientTimeOut(int milliseconds);
    int clientTimeOut() const;

    // A transfer command runs (connecting, sending, receiving, the mailbox contents,
    // disconnecting): the transfer commands do nothing meanwhile.
    bool transferRunning() const { return m_transferring; }

    // The program ends with its tables saved (mailSaved: mail.dat was written): QUIT to both
    // servers, which makes the POP3 server delete the messages marked; when messages were
    // marked and mail.dat could not be written, the line is dropped instead and the server
    // keeps them.
    void endConnections(bool mailSaved);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupUi();
    void setupToolBars();
    void setupFoldersPanel();
    void setupGrid();
    void setupMessagePanels();
    void setupMenusAndDialogs();
    void connectHandlers();

    void LoadMailFont();
    void SaveMailFont();
    void applyMailFont();
    // Sets the list to the folder and shows it, as the commands that switch folders do.
    void showFolder(int folder);
    // Shows Outcoming with its grid active and posts a new message from the sender (with the
    // recipient and subject given).
    void appendOutgoing(const QString &to, const QString &subject);
    bool folderHasRows() const;

    // --- Transfer ---
    using Then = std::function<void()>;
    void setupClients();
    void connectClients();
    // Connects POP3 (asking for the login when the settings lack it), then SMTP; done(false)
    // when the login was cancelled. With POP3 up already, only a lost SMTP link is made again.
    void ConnectServers(std::function<void(bool)> done);
    void connectSender(Then then);
    void SendOutgoing(Then then);
    void sendNext(QList<int> ids, qsizetype index, int sent, Then then);
    void ReceiveIncoming(Then then);
    void receiveNext(int message, Then then);
    void summarizeNext(int message, QList<MailSummary> summaries);
    // After Deliver all, Send all and Receive all: the disconnection when the settings ask.
    void closingStep(Then then);
    // POP3 QUIT (after mail.dat is written when messages were marked deleted), then SMTP QUIT,
    // then the dial-up hang-up when asked.
    void disconnectServers(bool hangUp, Then then);
    void quitReceiver(Then then);
    void quitSender(Then then);
    bool saveMailTable();
    bool beginTransfer();
    void endTransfer();
    // A client's request failed: its text in the error box; the command ends there.
    void transferFailed(const QString &error);
    // Disconnect was asked during the transfer: it ends after the current message.
    bool stoppedForDisconnect();
    bool locateOutgoing(int id);
    platform::net::OutgoingMail outgoingOf() const;
    void appendIncoming(const platform::net::MailRow &row);
    void setStatus(const QString &text);
    QString newMessagesStatus() const;
    void showActivity(const QString &hint);
    void showIdle();
    void serverBox(const char *text);

    records::MailFont m_mailFont;
    // The body's single step of undo: Undo takes it back, then Redo takes back the undo.
    bool m_undoEnabled = false, m_redoEnabled = false;

    records::PostedSteps m_steps;
    // What a command awaits of each client: the answer to its request, and the end of the
    // session after QUIT.
    records::ClientAnswer m_popAnswer, m_smtpAnswer, m_popGone, m_smtpGone;
    QByteArray m_retrieved, m_summaryHeader;
    qint64 m_summarySize = 0;
    // The message count of the last POP3 connection.
    int m_messageCount = 0;
    bool m_transferring = false, m_stopRequested = false;
    // This POP3 session has marked messages deleted (QUIT deletes them).
    bool m_deletionsPending = false;
    QString m_attachFolder;
};

extern TMailForm *MailForm;

} // namespace mirobel
