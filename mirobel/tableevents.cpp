// The main window's table events: they fill fields on every post and have the record window of
// the table set its command state (and the status line) after the table changed. Start-up
// loads the tables before any record window exists, so the events test the window's global
// first. They always act on the main tables, also when an import twin fired them.
#include "mirobel/main.h"

#include "mirobel/records/calendarchild.h"
#include "mirobel/records/callschild.h"
#include "mirobel/records/contchild.h"
#include "mirobel/records/foldertree.h"
#include "mirobel/records/mailchild.h"
#include "mirobel/records/noteschild.h"
#include "mirobel/records/recordwindow.h"
#include "mirobel/statusbar.h"
#include "platform/data/clientdataset.h"
#include "platform/richtext/richedit.h"
#include "platform/richtext/ruler.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace mirobel {

namespace {

// FOLDER := the position of the selected folder, unless the move command writes folders, no
// folder is selected or the root "All" is.
void stampFolder(QTreeWidget *tree, bool keepFolder, TMainForm::DataSet *table)
{
    if (!tree || keepFolder)
        return;
    const int position = records::selectedPosition(tree);
    if (position > 0)
        table->fieldByName("FOLDER")->setAsInteger(position);
}

void stampDate(TMainForm::DataSet *table)
{
    if (CalendarForm && !CalendarForm->KeepDate)
        table->fieldByName("DATE")->setAsDate(CalendarForm->SelectedDate);
}

} // namespace

void TMainForm::ContactsTableBeforePost(DataSet *)
{
    stampFolder(ContactsForm ? ContactsForm->ContTree : nullptr, KeepContactsFolder, ContactsTable);
}

void TMainForm::NotesTableBeforePost(DataSet *)
{
    stampFolder(NotesForm ? NotesForm->NotesTree : nullptr, KeepNotesFolder, NotesTable);
}

// Inserts come only from the record windows' commands, once every window exists; the window
// is still tested so that an insert made earlier cannot crash.
void TMainForm::ContactsTableAfterInsert(DataSet *)
{
    if (ContactsForm)
        ContactsForm->updateCommandState();
    MainStatusBar->setPanelText(
        0, QStringLiteral("Contacts: %1 rec.").arg(ContactsTable->recordCount()));
}

void TMainForm::NotesTableAfterInsert(DataSet *)
{
    if (NotesForm)
        NotesForm->updateCommandState();
    MainStatusBar->setPanelText(0, QStringLiteral("Notes: %1 rec.").arg(NotesTable->recordCount()));
}

void TMainForm::CalendarToDoTableBeforePost(DataSet *)
{
    stampDate(CalendarToDoTable);
}

void TMainForm::CalendarScheduleTableBeforePost(DataSet *)
{
    stampDate(CalendarScheduleTable);
}

void TMainForm::CalendarToDoTableAfterInsert(DataSet *)
{
    if (CalendarForm)
        CalendarForm->updateCommandState();
}

void TMainForm::CalendarScheduleTableAfterInsert(DataSet *)
{
    if (CalendarForm)
        CalendarForm->updateCommandState();
}

void TMainForm::CalendarToDoTableAfterScroll(DataSet *)
{
    if (CalendarForm)
        CalendarForm->updateCommandState();
}

void TMainForm::CalendarScheduleTableAfterScroll(DataSet *)
{
    if (CalendarForm)
        CalendarForm->updateCommandState();
}

// A day without calls has no note to edit.
void TMainForm::CallsTableAfterScroll(DataSet *)
{
    if (!CallsForm)
        return;
    const bool noCall = CallsTable->isEmpty();
    // Every move of the cursor comes here: an editor already in the state is left alone.
    if (CallsForm->CallsDialerNoteMemo->isReadOnly() != noCall)
        CallsForm->CallsDialerNoteMemo->setReadOnly(noCall);
    CallsForm->CallsRuler->setVisible(!noCall);
    CallsForm->CallsToolBar->setVisible(!noCall);
    CallsForm->updateCommandState();
}

void TMainForm::recordsChanged(DataSet *table)
{
    if (table == ContactsTable && ContactsForm)
        ContactsForm->updateCommandState();
    else if (table == NotesTable && NotesForm)
        NotesForm->updateCommandState();
    else if ((table == CalendarToDoTable || table == CalendarScheduleTable) && CalendarForm)
        CalendarForm->updateCommandState();
    else if (table == CallsTable && CallsForm)
        CallsForm->updateCommandState();
    else if (table == MailTable && MailForm)
        MailForm->updateCommandState();
}

void TMainForm::recordsReplaced(DataSet *table)
{
    QWidget *form = nullptr;
    if (table == MailTable) {
        if (MailForm)
            MailForm->UpdateMailControls();
        form = MailForm;
    } else {
        recordsChanged(table);
        form = table == ContactsTable ? static_cast<QWidget *>(ContactsForm)
               : table == NotesTable  ? static_cast<QWidget *>(NotesForm)
               : table == CallsTable  ? static_cast<QWidget *>(CallsForm)
                                      : static_cast<QWidget *>(CalendarForm);
    }
    if (form && MainMdiArea->activeSubWindow() == form->parentWidget())
        records::activateRecordWindow(form);
}

void TMainForm::MailTableBeforePost(DataSet *)
{
    auto *state = MailTable->fieldByName("STATE");
    if (state->isNull())
        state->setAsInteger(1);
}

void TMainForm::MailTableAfterInsert(DataSet *)
{
    if (MailForm)
        MailForm->UpdateMailControls();
}

void TMainForm::MailTableAfterPost(DataSet *)
{
    if (MailForm)
        MailForm->UpdateMailControls();
}

} // namespace mirobel
