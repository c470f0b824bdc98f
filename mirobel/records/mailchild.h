#pragma once

// The Mail window: the members the main window's table events and close use, and
// UpdateMailControls, which keeps its commands in step with the shown folder.

#include <QWidget>

class QComboBox;
class QPlainTextEdit;
class QTableView;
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

    // The folder list: "Incoming", "Outcoming", "Sent", "Deleted" (index = STATE).
    QComboBox *MailModeComboBox;
    QTableView *MailDBGrid;
    QToolButton *MailDeleteButton, *MailClipButton, *MailHeaderButton;
    QToolBar *MailMemoToolBar;
    QPlainTextEdit *MailDBMemo;
};

extern TMailForm *MailForm;

} // namespace mirobel
