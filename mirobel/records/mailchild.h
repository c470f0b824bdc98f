#pragma once

// The Mail window: the record-window frame with its grid of the shown folder's messages, the
// members the main window's table events and close use, and UpdateMailControls, which keeps
// its commands in step with the shown folder.

#include "mirobel/records/recordgrid.h"
#include "mirobel/unbuilt.h"

#include <QWidget>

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

    // Outcoming messages are editable; the delete, attachment and header commands need a row.
    void UpdateMailControls();

    // The window's own status line, shown in panel 0 while the window is active.
    QString MailStatusText;

    // The folder list: "Incoming", "Outcoming", "Sent", "Deleted" (index = STATE).
    QComboBox *MailModeComboBox = nullptr;
    platform::ui::DBGrid *MailDBGrid = nullptr;
    QToolButton *MailDeleteButton = nullptr, *MailClipButton = nullptr, *MailHeaderButton = nullptr;
    QToolBar *MailMemoToolBar = nullptr;
    QPlainTextEdit *MailDBMemo = nullptr;

    // --- Frame handlers ---
    void FormActivate();
    platform::ui::SortMark MailDBGridGetBtnParams(platform::data::Field *field);
    void MailDBGridTitleBtnClick(int column, platform::data::Field *field);
    void MailDBGridKeyDown(int &key, Qt::KeyboardModifiers shift);

    // Commands the main menu reaches; the window's own work fills each of them.
    void MailNewButtonClick() { unbuiltCommand(__func__); }
    void MailDeleteButtonClick() { unbuiltCommand(__func__); }
    void MailClipButtonClick() { unbuiltCommand(__func__); }
    void MailHeaderButtonClick() { unbuiltCommand(__func__); }
    void MailConnectButtonClick() { unbuiltCommand(__func__); }
    void MailDisconnectButtonClick() { unbuiltCommand(__func__); }
    void MailSummaryButtonClick() { unbuiltCommand(__func__); }
    void MailDeliverButtonClick() { unbuiltCommand(__func__); }
    void MailSendButtonClick() { unbuiltCommand(__func__); }
    void MailGetButtonClick() { unbuiltCommand(__func__); }

    // The time-out of the window's POP3 and SMTP clients (MailReciever, MailSender), in
    // milliseconds. The window does not hold its clients yet: until it does, the value is only
    // kept here, for them to take.
    void setClientTimeOut(int milliseconds) { m_clientTimeOut = milliseconds; }
    int clientTimeOut() const { return m_clientTimeOut; }

private:
    int m_clientTimeOut = 0;
};

extern TMailForm *MailForm;

} // namespace mirobel
