/*
 * Shows the HEAD field of MainForm's current MailTable row in a read-only, unwrapped plain-text
 * view, with Close and Help buttons beside it. The constructor builds the widgets and then calls
 * FormCreate, which loads the text once. The view therefore shows the row that was current when
 * the dialog was built.
 */
#include "mirobel/records/mhform.h"

#include "mirobel/component.h"
#include "mirobel/main.h"
#include "mirobel/records/maildialog.h"
#include "platform/data/clientdataset.h"
#include "platform/richtext/plaintext.h"
#include "platform/ui/guard.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace mirobel {

TmheaderForm *mheaderForm = nullptr;

namespace {

constexpr int HelpContext = 24;

} // namespace

TmheaderForm::TmheaderForm(QWidget *owner) : QDialog(owner)
{
    setupUi();
    FormCreate();
}

void TmheaderForm::setupUi()
{
    using records::dialogButton;
    records::setUpMailDialog(this, "mheaderForm", "Header", QSize(529, 371), HelpContext);
    // Plain text: a header is shown as received, whatever it holds.
    mhMemo = makeComponent<QPlainTextEdit>("mhMemo", this);
    mhMemo->setGeometry(0, 0, 436, 371);
    mhMemo->setReadOnly(true);
    // Both the widget and its viewport get the Button role, because the viewport paints the text
    // area.
    mhMemo->setBackgroundRole(QPalette::Button);
    mhMemo->viewport()->setBackgroundRole(QPalette::Button);
    // No wrapping keeps each header line on one screen line; the horizontal bar, always shown,
    // reaches long lines.
    mhMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    mhMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mhMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mhOKButton = dialogButton(this, "mhOKButton", "Close", QPoint(448, 8));
    mhOKButton->setDefault(true);
    mhHelpButton = dialogButton(this, "mhHelpButton", "Help", QPoint(448, 48));
    connect(mhOKButton, &QPushButton::clicked, this, &QDialog::accept);
    // Close goes straight to accept, and Help goes through connectGuarded to mhHelpButtonClick.
    platform::ui::connectGuarded(mhHelpButton, &QPushButton::clicked, this,
                                 &TmheaderForm::mhHelpButtonClick);
    setTabOrder(mhMemo, mhOKButton);
    setTabOrder(mhOKButton, mhHelpButton);
}

void TmheaderForm::FormCreate()
{
    // Reads the field by name from the row the table is on now, so the table must have a HEAD
    // field and a current row.
    platform::richtext::setDocumentText(mhMemo->document(),
                                        MainForm->MailTable->fieldByName("HEAD")->asString());
}

void TmheaderForm::mhHelpButtonClick()
{
    records::showDialogHelp(this);
}

} // namespace mirobel
