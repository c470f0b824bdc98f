#pragma once

// The attachment list of the current message, one file path a line. Editable, with "Attach..."
// adding chosen files, only while the Outcoming folder is shown; elsewhere OK is the way out and
// nothing is taken back.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace mirobel {

class TmattachForm : public QDialog
{
    Q_OBJECT
public:
    explicit TmattachForm(QWidget *owner);

    QPlainTextEdit *maMemo;
    QPushButton *maOKButton, *maCancelButton, *maHelpButton, *maFileButton;

    void FormCreate();
    void maFileButtonClick();
    void maHelpButtonClick();

    // The list's lines, without empty ones at the end.
    QStringList lines() const;

private:
    void setupUi();
};

extern TmattachForm *mattachForm;

} // namespace mirobel
