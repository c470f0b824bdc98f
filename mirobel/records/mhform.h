#pragma once

// The header lines of the current message, read-only (empty for a message that was not
// received).

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace mirobel {

class TmheaderForm : public QDialog
{
    Q_OBJECT
public:
    explicit TmheaderForm(QWidget *owner);

    QPlainTextEdit *mhMemo;
    QPushButton *mhOKButton, *mhHelpButton;

    void FormCreate();
    void mhHelpButtonClick();

private:
    void setupUi();
};

extern TmheaderForm *mheaderForm;

} // namespace mirobel
