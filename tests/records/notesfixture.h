#pragma once

// The Notes window over the real main window (folderfixture.h).

#include "mirobel/records/noteschild.h"
#include "platform/ui/dbgrid.h"
#include "tests/records/folderfixture.h"

namespace recordstest {

struct NotesRecords
{
    static platform::data::ClientDataSet *table() { return mirobel::MainForm->NotesTable; }
    static QTreeWidget *tree() { return mirobel::NotesForm->NotesTree; }
    static constexpr char folderFile[] = "notes.fld";
    static constexpr char keyField[] = "SUBJECT";
    static void define(platform::data::ClientDataSet &t) { mirobel::tables::defineNotes(t); }
};

class NotesFixture : public FolderFixture<NotesRecords>
{
protected:
    static platform::data::ClientDataSet *notes() { return table(); }
    static void addNote(const QString &subject, int folder = 0) { addRecord(subject, folder); }
    static QString currentSubject() { return currentKey(); }

    // Selects the note in the view and puts it in the grid's selected rows.
    static void selectRow(const QString &subject)
    {
        ASSERT_TRUE(notes()->locate("SUBJECT", subject));
        mirobel::NotesForm->NotesDBGrid->setRowSelected(notes()->bookmark(), true);
    }
};

} // namespace recordstest
