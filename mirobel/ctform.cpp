/*
 * Builds the Clear tables dialog from a TableBoxes set of six table check boxes plus a Clear all
 * box, and runs the main window's command that empties the chosen tables. The dialog's members are
 * filled from tables() and controls() by position, so the tie lists must follow the order in which
 * the labels are given. The command shows the dialog modally and, in its callback, walks
 * ClearTables by index. Each row must sit at the index of its box, since chosen() reads the boxes
 * by position.
 */
#include "mirobel/ctform.h"

#include "mirobel/component.h"
#include "mirobel/main.h"
#include "mirobel/modalform.h"
#include "mirobel/tables.h"
#include "platform/data/clientdataset.h"
#include "platform/os/broadcast.h"
#include "platform/os/help.h"
#include "platform/ui/guard.h"
#include "platform/ui/helpkey.h"
#include "platform/ui/screencentre.h"

#include <QCheckBox>
#include <QPushButton>

namespace mirobel {

TClearTablesForm *ClearTablesForm = nullptr;

using platform::data::ClientDataSet;
using platform::ui::connectGuarded;

namespace {

// One number serves both as the dialog's help key context and as the topic the Help button shows.
constexpr int HelpContext = 44;

} // namespace

TClearTablesForm::TClearTablesForm(QWidget *owner) : QDialog(owner)
{
    setupUi();
}

void TClearTablesForm::setupUi()
{
    setObjectName("ClearTablesForm");
    setWindowTitle("Clear tables");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    platform::ui::setHelpContext(this, HelpContext);

    // The labels are in the order of ClearTables below: box i is the one chosen(i) reads.
    m_tables = TableBoxes::make(
        this, "CT", {"&Contacts", "&Notes", "To-&do list", "&Schedule", "Ca&lls", "&Mail"},
        "Clear &all");
    std::tie(CTContactsCheckBox, CTNotesCheckBox, CTToDoCheckBox, CTScheduleCheckBox,
             CTCallsCheckBox, CTMailCheckBox) = m_tables.tables();
    std::tie(CTGroupBox, CTAllCheckBox, CTOKButton, CTCancelButton, CTHelpButton) =
        m_tables.controls();
    setFixedSize(219, 201); // a dialog border: not resizable
    platform::ui::centreWhenShown(this);

    connectGuarded(CTAllCheckBox, &QCheckBox::clicked, this, &TClearTablesForm::CTAllCheckBoxClick);
    connectGuarded(CTHelpButton, &QPushButton::clicked, this, &TClearTablesForm::CTHelpButtonClick);
}

void TClearTablesForm::CTAllCheckBoxClick()
{
    // What Clear all does to the other boxes is left to TableBoxes.
    m_tables.allClicked();
}

void TClearTablesForm::CTHelpButtonClick()
{
    platform::os::help::showContext(HelpContext);
}

// --- The command ---

namespace {

// One table: its file, and whether the schedule viewer is told.
struct ClearTable
{
    // A member pointer, so the table is read from whichever main window runs the command.
    ClientDataSet *TMainForm::*table;
    const char *fileName;
    // Only the to-do and schedule rows post UpdateMessage.
    bool announced;
};

const ClearTable ClearTables[] = {
    {&TMainForm::ContactsTable, "contacts.dat", false},
    {&TMainForm::NotesTable, "notes.dat", false},
    {&TMainForm::CalendarToDoTable, "ctodo.dat", true},
    {&TMainForm::CalendarScheduleTable, "csched.dat", true},
    {&TMainForm::CallsTable, "calls.dat", false},
    {&TMainForm::MailTable, "mail.dat", false},
};

} // namespace

// "Clear tables...": each chosen table emptied and written at once; a write that fails ends
// the command with its error, the tables after it untouched.
void TMainForm::MMClearItemClick()
{
    showModalForm(ClearTablesForm, this, [this](const TClearTablesForm *form) {
        for (size_t i = 0; i < std::size(ClearTables); ++i) {
            if (!form->chosen(i))
                continue;
            const ClearTable &clear = ClearTables[i];
            ClientDataSet *table = this->*clear.table;
            table->emptyDataSet();
            // The main window hears of the removed records before the change log is merged, so the
            // emptied state is saved with nothing pending.
            recordsReplaced(table);
            table->mergeChangeLog();
            // When this throws, the tables cleared before it stay cleared and written.
            table->saveToFile(tables::dataFilePath(Path, clear.fileName));
            // The broadcast follows the write, once per announced table, so clearing both the
            // to-do and schedule tables posts it twice.
            if (clear.announced)
                platform::os::postBroadcastMessage(UpdateMessage);
        }
    });
}

} // namespace mirobel
