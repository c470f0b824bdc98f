// The main window's table events: they fill fields on every post and keep the record windows'
// commands and the status line in step with the tables. Start-up loads the tables before any
// record window exists, so the events that can run then test the window's global first. They
// always act on the main tables, also when an import twin fired them.
#include "mirobel/main.h"

#include "mirobel/records/calendarchild.h"
#include "mirobel/records/callschild.h"
#include "mirobel/records/contchild.h"
#include "mirobel/records/foldertree.h"
#include "mirobel/records/mailchild.h"
#include "mirobel/records/noteschild.h"
#include "mirobel/statusbar.h"
#include "platform/data/clientdataset.h"

#include <QAction>
#include <QTextEdit>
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

template <typename... Items> void enableAll(Items *...items)
{
    (items->setEnabled(true), ...);
}

// A row that already belongs to a recurring group cannot be made recurring again.
void stepRecurring(TMainForm::DataSet *table, QToolButton *button, QAction *item)
{
    const auto *rep = table->fieldByName("REP");
    const bool enabled = rep->isNull() || !rep->asBoolean();
    button->setEnabled(enabled);
    item->setEnabled(enabled);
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
        enableAll(ContactsForm->ContactsDeleteContactButton, ContactsForm->ContactsReportButton,
                  ContactsForm->ContactsCreateBookmarkButton, ContactsForm->ContactsGridDeleteItem);
    enableAll(MMDeleteContactItem, MMPrintContactItem, MMCCreateBookmarkItem);
    MainStatusBar->setPanelText(
        0, QStringLiteral("Contacts: %1 rec.").arg(ContactsTable->recordCount()));
}

void TMainForm::NotesTableAfterInsert(DataSet *)
{
    if (NotesForm)
        enableAll(NotesForm->NotesDeleteNoteButton, NotesForm->NotesCreateBookmarkButton,
                  NotesForm->NotesGridDeleteItem);
    enableAll(MMDeleteNote, MMNCreateBookmarkItem);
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
    if (!CalendarForm)
        return;
    enableAll(CalendarForm->CalendarToDoPriorButton, CalendarForm->CalendarToDoReportButton,
              CalendarForm->CalendarToDoDeleteButton, CalendarForm->CalendarToDoMarkButton,
              CalendarForm->CalendarToDoMoveButton, CalendarForm->CalendarToDoGridDeleteItem,
              MMPriorToDo, MMReportToDo, MMDeleteToDo, MMMarkToDo, MMMoveToDo);
}

void TMainForm::CalendarScheduleTableAfterInsert(DataSet *)
{
    if (!CalendarForm)
        return;
    enableAll(CalendarForm->CalendarSchedulePriorButton, CalendarForm->CalendarScheduleReportButton,
              CalendarForm->CalendarScheduleDeleteButton, CalendarForm->CalendarScheduleMarkButton,
              CalendarForm->CalendarScheduleMoveButton, CalendarForm->CalendarScheduleNotifyButton,
              CalendarForm->CalendarScheduleGridDeleteItem, MMPriorSchedule, MMReportSchedule,
              MMDeleteSchedule, MMMarkSchedule, MMMoveSchedule, MMNotifySchedule);
}

void TMainForm::CalendarToDoTableAfterScroll(DataSet *)
{
    if (CalendarForm && CalendarForm->CalendarToDoRepButton)
        stepRecurring(CalendarToDoTable, CalendarForm->CalendarToDoRepButton, MMRepToDo);
}

void TMainForm::CalendarScheduleTableAfterScroll(DataSet *)
{
    if (CalendarForm && CalendarForm->CalendarScheduleRepButton)
        stepRecurring(CalendarScheduleTable, CalendarForm->CalendarScheduleRepButton,
                      MMRepSchedule);
}

void TMainForm::CallsTableAfterScroll(DataSet *)
{
    // The note editor is made last of the three.
    if (!CallsForm || !CallsForm->CallsDialerNoteMemo)
        return;
    const bool noCall = CallsTable->isEmpty();
    CallsForm->CallsDialerNoteMemo->setReadOnly(noCall);
    CallsForm->CallsRuler->setVisible(!noCall);
    CallsForm->CallsToolBar->setVisible(!noCall);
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
