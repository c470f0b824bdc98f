#pragma once

// The Notes window over the real main window: a folder file and notes staged before the start,
// and the notes' folders read whatever the window's view shows.

#include "mirobel/records/noteschild.h"
#include "mirobel/statusbar.h"
#include "mirobel/tables.h"
#include "tests/records/recordsfixture.h"
#include "tests/support/files.h"

#include <QMap>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace recordstest {

class NotesFixture : public RecordsFixture
{
protected:
    static platform::data::ClientDataSet *notes() { return mirobel::MainForm->NotesTable; }
    static QTreeWidget *tree() { return mirobel::NotesForm->NotesTree; }

    void writeFolders(const QByteArray &file)
    {
        testsupport::writeFile(base.dataPath("notes.fld"), file);
    }

    // Appends a note with its folder (none: 0) while "All" is selected, which leaves it.
    static void addNote(const QString &subject, int folder = 0)
    {
        platform::data::ClientDataSet *t = notes();
        t->append();
        t->fieldByName("SUBJECT")->setAsString(subject);
        if (folder)
            t->fieldByName("FOLDER")->setAsInteger(folder);
        t->post();
    }

    // Every note's FOLDER by subject (-1: none), whatever the view shows; a pending edit is
    // posted first.
    static QMap<QString, int> folders()
    {
        platform::data::ClientDataSet all;
        mirobel::tables::defineNotes(all);
        all.loadFromPacket(notes()->saveToPacket());
        QMap<QString, int> out;
        for (all.first(); !all.eof(); all.next())
            out[all.fieldByName("SUBJECT")->asString()] =
                all.fieldByName("FOLDER")->isNull() ? -1 : all.fieldByName("FOLDER")->asInteger();
        return out;
    }

    // The subjects the view shows, in its order; the cursor stays.
    static QStringList shown()
    {
        QStringList subjects;
        for (int row = 0; row < notes()->recordCount(); ++row)
            subjects << notes()->displayTextAt(row, notes()->fieldByName("SUBJECT")->index());
        return subjects;
    }

    static QString currentSubject() { return notes()->fieldByName("SUBJECT")->asString(); }

    // The node with the caption (the first in pre-order).
    static QTreeWidgetItem *node(const QString &caption)
    {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if ((*it)->text(0) == caption)
                return *it;
        ADD_FAILURE() << "no node " << caption.toStdString();
        return nullptr;
    }

    // Selects the note in the view and puts it in the grid's selected rows.
    static void selectRow(const QString &subject)
    {
        ASSERT_TRUE(notes()->locate("SUBJECT", subject));
        mirobel::NotesForm->NotesDBGrid->setRowSelected(notes()->bookmark(), true);
    }

    static QString status() { return mirobel::MainForm->MainStatusBar->panelText(0); }
};

} // namespace recordstest
