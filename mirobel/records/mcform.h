#pragma once

// The mail login dialog: the user name and password of one connection, asked for when the
// settings lack one of them. Filled from the settings when made; the connect command reads the
// two edits after OK.

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mirobel {

class TMailConnectForm : public QDialog
{
    Q_OBJECT
public:
    explicit TMailConnectForm(QWidget *owner);

    QLabel *Label1, *IdentImage;
    QGroupBox *MCGroupBox;
    QLabel *CMUserLabel, *CNPasswordLabel;
    QLineEdit *CMUserEdit, *CMPasswordEdit;
    QPushButton *CMOKButton, *CMCancelButton;

    // The stored user name and password, so that the one present is offered.
    void FormCreate();

private:
    void setupUi();
};

extern TMailConnectForm *MailConnectForm;

} // namespace mirobel
