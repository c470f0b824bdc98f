#pragma once

// The Mail window: the record-window frame with its grid of the shown folder's messages, the
// members the main window's table events and close use, and UpdateMailControls, which keeps
// its commands in step with the shown folder.

#include "mirobel/records/recordgrid.h"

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
    QComboBox *MailModeComboBox;
    platform::ui::DBGrid *MailDBGrid;
    QToolButton *MailNewButton, *MailDeleteButton, *MailClipButton, *MailHeaderButton;
    QToolBar *MailMemoToolBar;
    QPlainTextEdit *MailDBMemo;

    // --- Frame handlers ---
    void FormActivate();
    platform::ui::SortMark MailDBGridGetBtnParams(platform::data::Field *field);
    void MailDBGridTitleBtnClick(int column, platform::data::Field *field);
    void MailDBGridKeyDown(int &key, Qt::KeyboardModifiers shift);
};

extern TMailForm *MailForm;

} // namespace mirobel
