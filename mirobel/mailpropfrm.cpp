/*
 * Builds the mail preferences dialog and the main window's command that runs it. The constructor
 * lays out four group boxes and then fills them from the main window's settings fields, so
 * MainForm must exist before the dialog is made. The controls are public because MMCfgItemClick
 * reads them back into the same fields in the callback it hands to showModalForm. That callback
 * then passes the time-out to the mail window in milliseconds and stores the options.
 */
#include "mirobel/mailpropfrm.h"

#include "mirobel/component.h"
#include "mirobel/main.h"
#include "mirobel/modalform.h"
#include "mirobel/records/mailchild.h"
#include "platform/ui/passwordstars.h"
#include "platform/ui/screencentre.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace mirobel {

// Starts null; MMCfgItemClick hands this pointer to showModalForm together with the main window
// and the callback.
TPropMailForm *PropMailForm = nullptr;

namespace {

// Upper bound of both port spin edits, whose lower bound is 0. A stored port of 10025 shows as
// 9999 and is written back as 9999 if the dialog is accepted.
constexpr int MaxPort = 9999;
// The spin edit clamps a stored 0 up to 1 and a stored 15 down to 10, and those clamped values are
// what MMCfgItemClick copies back.
constexpr int MinTimeOut = 1, MaxTimeOut = 10; // minutes
// Turns the spin edit's minutes into the milliseconds passed to setClientTimeOut; 5 minutes give
// 300000.
constexpr int MillisecondsPerMinute = 60000;

// A named spin edit limited to [minimum, maximum]; a later setValue outside that range stores the
// nearest bound.
QSpinBox *spinEdit(const char *name, int minimum, int maximum, QWidget *parent)
{
    auto *spin = makeComponent<QSpinBox>(name, parent);
    spin->setRange(minimum, maximum);
    return spin;
}

} // namespace

// fill must follow setupUi because it writes into the controls setupUi creates.
TPropMailForm::TPropMailForm(QWidget *owner) : QDialog(owner)
{
    setupUi();
    fill();
}

void TPropMailForm::setupUi()
{
    setObjectName("PropMailForm");
    setWindowTitle("Mail servers connection properties");

    // Made in the tab order.
    auto *incoming = new QGroupBox("Incoming mail server", this);
    MailUserEdit = makeComponent<QLineEdit>("MailUserEdit", incoming);
    MailPassEdit = makeComponent<QLineEdit>("MailPassEdit", incoming);
    MailPOPHostEdit = makeComponent<QLineEdit>("MailPOPHostEdit", incoming);
    MailPOPPortEdit = spinEdit("MailPOPPortEdit", 0, MaxPort, incoming);
    auto *outgoing = new QGroupBox("Outcoming mail server", this);
    MailSMTPSenderEdit = makeComponent<QLineEdit>("MailSMTPSenderEdit", outgoing);
    MailSMTPAddressEdit = makeComponent<QLineEdit>("MailSMTPAddressEdit", outgoing);
    MailSMTPHostEdit = makeComponent<QLineEdit>("MailSMTPHostEdit", outgoing);
    MailSMTPPortEdit = spinEdit("MailSMTPPortEdit", 0, MaxPort, outgoing);
    auto *timeOut = new QGroupBox("Timeout", this);
    // The time-out spin edit is limited here to 1..10 minutes, so fill can never put a value
    // outside that range into it.
    cfgMailTOutEdit = spinEdit("cfgMailTOutEdit", MinTimeOut, MaxTimeOut, timeOut);
    auto *delivery = new QGroupBox("Mail delivery", this);
    cfgMailDisconnectCheck =
        makeComponent<QCheckBox>("cfgMailDisconnectCheck", "&Disconnect after delivery", delivery);
    cfgMailDeleteOnReadCheck = makeComponent<QCheckBox>("cfgMailDeleteOnReadCheck",
                                                        "Delete &messa&ges from server", delivery);
    cfgMailUseMAPICheck =
        makeComponent<QCheckBox>("cfgMailUseMAPICheck", "Use e&xternal mail client", delivery);
    MailBreakRCCheckBox =
        makeComponent<QCheckBox>("MailBreakRCCheckBox", "Brea&k remote connection", delivery);
    OKButton = makeComponent<QPushButton>("OKButton", "OK", this);
    CancelButton = makeComponent<QPushButton>("CancelButton", "Cancel", this);
    HelpButton = makeComponent<QPushButton>("HelpButton", "Help", this); // bound to nothing

    platform::ui::showPasswordAsStars(MailPassEdit);
    // Pressing Enter in any edit of the dialog presses OK, which accepts it.
    OKButton->setDefault(true);

    // Each addRow with a text makes a label whose ampersand letter moves the focus to the edit of
    // its row.
    auto *incomingForm = new QFormLayout(incoming);
    incomingForm->addRow("&User", MailUserEdit);
    incomingForm->addRow("&Password", MailPassEdit);
    incomingForm->addRow("&Host", MailPOPHostEdit);
    incomingForm->addRow("&Port", MailPOPPortEdit);
    auto *outgoingForm = new QFormLayout(outgoing);
    outgoingForm->addRow("Sender &name", MailSMTPSenderEdit);
    outgoingForm->addRow("&Return address", MailSMTPAddressEdit);
    outgoingForm->addRow("H&ost", MailSMTPHostEdit);
    outgoingForm->addRow("Por&t", MailSMTPPortEdit);

    auto *timeOutRow = new QHBoxLayout(timeOut);
    auto *timeOutLabel = new QLabel("Ti&meOut", timeOut);
    // A hand-built row gets no buddy from QFormLayout, so the mnemonic of "Ti&meOut" reaches the
    // spin edit only through this call.
    timeOutLabel->setBuddy(cfgMailTOutEdit);
    timeOutRow->addWidget(timeOutLabel);
    timeOutRow->addWidget(cfgMailTOutEdit);
    timeOutRow->addWidget(new QLabel("min.", timeOut));
    timeOutRow->addStretch();

    auto *deliveryColumn = new QVBoxLayout(delivery);
    for (QCheckBox *check : {cfgMailDisconnectCheck, cfgMailDeleteOnReadCheck, cfgMailUseMAPICheck,
                             MailBreakRCCheckBox})
        deliveryColumn->addWidget(check);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);

    // Incoming above time-out on the left, outgoing above delivery on the right. The time-out box
    // is top-aligned so it does not stretch to the height of the four delivery check boxes.
    auto *groups = new QGridLayout;
    groups->addWidget(incoming, 0, 0);
    groups->addWidget(outgoing, 0, 1);
    groups->addWidget(timeOut, 1, 0, Qt::AlignTop);
    groups->addWidget(delivery, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a dialog border: not resizable

    // An explicit chain, so the order does not depend on how the layouts parented the widgets. The
    // loop makes 15 links for these 16 controls, each from one entry to the next.
    QWidget *const tabOrder[] = {MailUserEdit,
                                 MailPassEdit,
                                 MailPOPHostEdit,
                                 MailPOPPortEdit,
                                 MailSMTPSenderEdit,
                                 MailSMTPAddressEdit,
                                 MailSMTPHostEdit,
                                 MailSMTPPortEdit,
                                 cfgMailTOutEdit,
                                 cfgMailDisconnectCheck,
                                 cfgMailDeleteOnReadCheck,
                                 cfgMailUseMAPICheck,
                                 MailBreakRCCheckBox,
                                 OKButton,
                                 CancelButton,
                                 HelpButton};
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // OK and Cancel only end the dialog; the values are copied back by MMCfgItemClick's callback,
    // not here.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    platform::ui::centreWhenShown(this);
}

// The main window's fields into the controls; a value out of a spin edit's range shows at the
// nearest end of it.
void TPropMailForm::fill()
{
    MailUserEdit->setText(MainForm->MailUser);
    MailPassEdit->setText(MainForm->MailPass);
    MailPOPHostEdit->setText(MainForm->POPMailHost);
    MailPOPPortEdit->setValue(MainForm->POPMailPort);
    MailSMTPHostEdit->setText(MainForm->SMTPMailHost);
    MailSMTPPortEdit->setValue(MainForm->SMTPMailPort);
    MailSMTPSenderEdit->setText(MainForm->SMTPMailSender);
    MailSMTPAddressEdit->setText(MainForm->SMTPMailAddress);
    cfgMailDeleteOnReadCheck->setChecked(MainForm->MailDeleteOnRead);
    cfgMailDisconnectCheck->setChecked(MainForm->MailDisconnect);
    cfgMailUseMAPICheck->setChecked(MainForm->MailUseMAPI);
    // A stored time-out of 0 minutes shows as 1 here, the bottom of the range set in setupUi.
    cfgMailTOutEdit->setValue(MainForm->MailTimeOut);
    MailBreakRCCheckBox->setChecked(MainForm->MailBreakRC);
}

// The main window's command: the dialog lives while it is shown; OK copies it back, gives the
// mail clients the new time-out and stores the options at once. The new servers take effect at
// the next connection.
void TMainForm::MMCfgItemClick()
{
    // The callback is the reverse of fill: each control goes back into the settings field fill
    // read it from.
    showModalForm(PropMailForm, this, [this](const TPropMailForm *f) {
        POPMailHost = f->MailPOPHostEdit->text();
        POPMailPort = f->MailPOPPortEdit->value();
        SMTPMailHost = f->MailSMTPHostEdit->text();
        SMTPMailSender = f->MailSMTPSenderEdit->text();
        SMTPMailAddress = f->MailSMTPAddressEdit->text();
        SMTPMailPort = f->MailSMTPPortEdit->value();
        MailDeleteOnRead = f->cfgMailDeleteOnReadCheck->isChecked();
        MailDisconnect = f->cfgMailDisconnectCheck->isChecked();
        MailUser = f->MailUserEdit->text();
        // SaveOptions below writes MailPass to the secret store only when it differs from the last
        // value read or written there.
        MailPass = f->MailPassEdit->text();
        MailUseMAPI = f->cfgMailUseMAPICheck->isChecked();
        MailTimeOut = f->cfgMailTOutEdit->value();
        MailBreakRC = f->MailBreakRCCheckBox->isChecked();
        // Minutes to milliseconds: a time-out of 3 gives 180000.
        MailForm->setClientTimeOut(MailTimeOut * MillisecondsPerMinute);
        // Writes the options now rather than at close, so they persist even if the program ends
        // before FormClose runs.
        SaveOptions();
    });
}

} // namespace mirobel
