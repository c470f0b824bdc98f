#pragma once

// The mail preferences: the POP3 and SMTP servers, the account, the time-out and the delivery
// options. Filled from the main window's settings fields when made; the main window's command
// copies it back, passes the time-out to the mail window and stores the options when it closes
// with OK.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace mirobel {

class TPropMailForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPropMailForm(QWidget *owner);

    // "Incoming mail server"
    QLineEdit *MailUserEdit = nullptr, *MailPassEdit = nullptr, *MailPOPHostEdit = nullptr;
    QSpinBox *MailPOPPortEdit = nullptr;
    // "Outcoming mail server"
    QLineEdit *MailSMTPSenderEdit = nullptr, *MailSMTPAddressEdit = nullptr,
              *MailSMTPHostEdit = nullptr;
    QSpinBox *MailSMTPPortEdit = nullptr;
    // "Timeout", in minutes
    QSpinBox *cfgMailTOutEdit = nullptr;
    // "Mail delivery"
    QCheckBox *cfgMailDisconnectCheck = nullptr, *cfgMailDeleteOnReadCheck = nullptr,
              *cfgMailUseMAPICheck = nullptr, *MailBreakRCCheckBox = nullptr;
    QPushButton *OKButton = nullptr, *CancelButton = nullptr, *HelpButton = nullptr;

private:
    void setupUi();
    void fill();
};

extern TPropMailForm *PropMailForm;

} // namespace mirobel
