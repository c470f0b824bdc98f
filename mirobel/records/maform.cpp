/*
 * Shows the ATTACHMENT field of the current MailTable row as one file path a line in a plain-text
 * editor, and lets it be changed only while the mail window's folder list is at index 1. The
 * constructor builds the widgets first, then FormCreate loads the text and sets which controls
 * work, so MainForm's table and MailForm's folder list must both exist before the dialog is made.
 * "Attach..." adds the absolute paths of the chosen files after the current lines. lines() hands
 * the edited list to the caller, which stores it back in the table.
 */
#include "mirobel/records/maform.h"

#include "mirobel/component.h"
#include "mirobel/main.h"
#include "mirobel/records/mailchild.h"
#include "mirobel/records/maildialog.h"
#include "platform/data/clientdataset.h"
#include "platform/richtext/plaintext.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/guard.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>

namespace mirobel {

// Starts null; the mail window passes it to showModalForm when the Attachments command runs.
TmattachForm *mattachForm = nullptr;

using platform::ui::connectGuarded;

namespace {

constexpr int HelpContext = 20;
// Must equal the mail window's folder index for Outcoming, the second entry in its folder list.
constexpr int Outcoming = 1;

} // namespace

TmattachForm::TmattachForm(QWidget *owner) : QDialog(owner)
{
    setupUi();
    FormCreate();
}

void TmattachForm::setupUi()
{
    using records::dialogButton;
    records::setUpMailDialog(this, "mattachForm", "Attachment", QSize(530, 371), HelpContext);
    maMemo = makeComponent<QPlainTextEdit>("maMemo", this);
    maMemo->setGeometry(0, 0, 436, 371);
    // Without wrapping, each stored path stays on one visual line, however long it is.
    maMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    maMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    maMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    maOKButton = dialogButton(this, "maOKButton", "OK", QPoint(448, 8));
    maOKButton->setDefault(true);
    maCancelButton = dialogButton(this, "maCancelButton", "Cancel", QPoint(448, 40));
    maHelpButton = dialogButton(this, "maHelpButton", "Help", QPoint(448, 80));
    maFileButton = dialogButton(this, "maFileButton", "Attach...", QPoint(448, 128));

    connect(maOKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(maCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connectGuarded(maHelpButton, &QPushButton::clicked, this, &TmattachForm::maHelpButtonClick);
    connectGuarded(maFileButton, &QPushButton::clicked, this, &TmattachForm::maFileButtonClick);
    setTabOrder(maMemo, maOKButton);
    setTabOrder(maOKButton, maCancelButton);
    setTabOrder(maCancelButton, maHelpButton);
    setTabOrder(maHelpButton, maFileButton);
    maMemo->setFocus();
}

void TmattachForm::FormCreate()
{
    platform::richtext::setDocumentText(maMemo->document(),
                                        MainForm->MailTable->fieldByName("ATTACHMENT")->asString());
    // Sent, Deleted and Incoming all fall to the read-only case.
    const bool outcoming = MailForm->MailModeComboBox->currentIndex() == Outcoming;
    maCancelButton->setEnabled(outcoming);
    maFileButton->setEnabled(outcoming);
    maMemo->setReadOnly(!outcoming);
}

void TmattachForm::maFileButtonClick()
{
    platform::ui::FileDialog *dialog = MainForm->AttachOpenDialog;
    if (!dialog->Execute())
        return;
    // Trailing empty lines are dropped before new paths are added, so none stays between old and
    // new: "a\r\n" gives ["a"], and adding "/x/b" gives "a\r\n/x/b".
    QStringList list = lines();
    for (const QString &file : dialog->Files)
        list << QFileInfo(file).absoluteFilePath();
    // CR LF matches the separator that lines() splits on, so a later call gets the same list back.
    platform::richtext::setDocumentText(maMemo->document(), list.join(QStringLiteral("\r\n")));
}

void TmattachForm::maHelpButtonClick()
{
    records::showDialogHelp(this);
}

QStringList TmattachForm::lines() const
{
    QStringList list =
        platform::richtext::documentText(maMemo->document()).split(QStringLiteral("\r\n"));
    // For example, "a\r\nb\r\n\r\n" splits to ["a","b","",""], and the loop leaves ["a","b"]; an
    // empty text gives [""], then an empty list.
    while (!list.isEmpty() && list.constLast().isEmpty())
        list.removeLast();
    return list;
}

} // namespace mirobel
