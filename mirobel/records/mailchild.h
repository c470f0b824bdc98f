#pragma once

// The Mail window: the record-window frame with its grid of the shown folder's messages, the
// members the main window's table events and close use, and UpdateMailControls, which keeps
// its controls in step with the shown folder.

#include "mirobel/commands.h"
#include "mirobel/records/recordgrid.h"

#include <QWidget>

#include <span>

class QAction;
class QComboBox;
class QPlainTextEdit;
class QToolBar;
class QToolButton;

namespace mirobel {

class TMailForm : public QWidget
{
    Q_OBJECT
public:
    explicit TMailForm(QWidget *parent = nullptr);

    // --- Components ---
    // The folder list: "Incoming", "Outcoming", "Sent", "Deleted" (index = STATE).
    QComboBox *MailModeComboBox;
    platform::ui::DBGrid *MailDBGrid;
    QToolButton *MailDeleteButton, *MailClipButton, *MailHeaderButton;
    QToolBar *MailMemoToolBar;
    QPlainTextEdit *MailDBMemo;
    QToolButton *MailMemoPasteButton;
    QAction *MailMemoPastetem;

    // --- Fields ---
    // The window's own status line, shown in panel 0 while the window is active.
    QString MailStatusText;

    // Outcoming messages are editable; then the command state.
    void UpdateMailControls();

    // --- Frame handlers ---
    void FormActivate();
    platform::ui::SortMark MailDBGridGetBtnParams(platform::data::Field *field);
    void MailDBGridTitleBtnClick(int column, platform::data::Field *field);
    void MailDBGridKeyDown(int &key, Qt::KeyboardModifiers shift);

    // The delete, attachment and header commands need a message in the shown folder; paste
    // needs plain text on the clipboard.
    void updateCommandState();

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
    void MailMemoPasteButtonClick();

    // The window's buttons and items and the handlers they run.
    static std::span<const Command<TMailForm>> commands();

    // The time-out of the window's POP3 and SMTP clients (MailReciever, MailSender), in
    // milliseconds. The window does not hold its clients yet: until it does, the value is only
    // kept here, for them to take.
    void setClientTimeOut(int milliseconds) { m_clientTimeOut = milliseconds; }
    int clientTimeOut() const { return m_clientTimeOut; }

private:
    void setupUi();
    void connectHandlers();

    int m_clientTimeOut = 0;
};

extern TMailForm *MailForm;

} // namespace mirobel
