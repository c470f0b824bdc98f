#pragma once

// The Mail window: one folder of the mail table at a time (Incoming, Outcoming, Sent, Deleted),
// a grid of its messages, the sender, recipients and subject of the current one and its body.
// Outgoing messages are written here: their recipients and subject in the grid, their body in
// the editor below, their attachments in the attachment dialog.

#include "mirobel/commands.h"
#include "mirobel/records/mailfont.h"
#include "mirobel/records/recordgrid.h"

#include <QWidget>

#include <span>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QToolBar;
class QToolButton;

namespace platform::ui {
class FileDialog;
class FontDialog;
} // namespace platform::ui

namespace mirobel {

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

    // --- Commands (those not built yet stand in mirobel/unbuilt.cpp) ---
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

    // The time-out of the window's POP3 and SMTP clients (MailReciever, MailSender), in
    // milliseconds. The window does not hold its clients yet: until it does, the value is only
    // kept here, for them to take.
    void setClientTimeOut(int milliseconds) { m_clientTimeOut = milliseconds; }
    int clientTimeOut() const { return m_clientTimeOut; }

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

    records::MailFont m_mailFont;
    // The body's single step of undo: Undo takes it back, then Redo takes back the undo.
    bool m_undoEnabled = false, m_redoEnabled = false;
    int m_clientTimeOut = 0;
};

extern TMailForm *MailForm;

} // namespace mirobel
