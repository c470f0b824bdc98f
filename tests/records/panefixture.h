#pragma once

// The rich-text panes of the four record windows over the real main program: the windows'
// panes side by side, rows of rich text put into their tables, and the file dialogs answered.

#include "mirobel/main.h"
#include "mirobel/records/calendarchild.h"
#include "mirobel/records/callschild.h"
#include "mirobel/records/contchild.h"
#include "mirobel/records/noteschild.h"
#include "mirobel/records/richpane.h"
#include "platform/data/clientdataset.h"
#include "platform/richtext/richedit.h"
#include "tests/records/recordsfixture.h"
#include "tests/support/modalscripter.h"

#include <QCalendarWidget>
#include <QFileDialog>
#include <QFileInfo>

namespace panetest {

using mirobel::records::RichPane;
using platform::data::ClientDataSet;

// One window's pane and the table it is bound to at start.
struct PaneCase
{
    const char *window;
    RichPane *(*pane)();
    ClientDataSet *(*table)();
    const char *field;
};

inline const PaneCase Panes[] = {
    {"Contacts", [] { return mirobel::ContactsForm->ContactsNotesPane; },
     [] { return mirobel::MainForm->ContactsTable; }, "NOTES"},
    {"Notes", [] { return mirobel::NotesForm->NotesPane; },
     [] { return mirobel::MainForm->NotesTable; }, "NOTE"},
    {"Calendar", [] { return mirobel::CalendarForm->CalendarNotesPane; },
     [] { return mirobel::MainForm->CalendarScheduleTable; }, "NOTES"},
    {"Calls", [] { return mirobel::CallsForm->CallsNotesPane; },
     [] { return mirobel::MainForm->CallsTable; }, "NOTE"},
};

// One paragraph of Rich Text as the rich edit of the other programs writes it.
inline QByteArray rtf(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\pard\\f0\\fs20 " +
           body + "\\par}";
}

// Appends a row holding the content in the field and posts it.
inline void addNote(ClientDataSet *table, const char *field, const QByteArray &content)
{
    table->append();
    if (table == mirobel::MainForm->CallsTable) // a call of the day the Calls window shows
        table->fieldByName("DATE")->setAsDate(mirobel::CallsForm->CallsSelector->selectedDate());
    table->fieldByName(QLatin1String(field))->setAsBytes(content);
    table->post();
}

// The next file dialog chooses the path under the filter (1-based) and is confirmed as the
// user's OK does.
inline void chooseFile(testsupport::ModalScripter &modal, const QString &path, int filter = 1)
{
    modal.then([path, filter](QDialog *shown) {
        auto *dialog = qobject_cast<QFileDialog *>(shown);
        ASSERT_NE(dialog, nullptr);
        // The filter first: a save dialog changes the extension of a chosen name to its own.
        dialog->selectNameFilter(dialog->nameFilters().value(filter - 1));
        dialog->selectFile(path);
        // Qt's own dialog opens a folder instead of choosing it; the desktop's may choose it.
        if (QFileInfo(path).isDir())
            static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
        else
            QMetaObject::invokeMethod(dialog, "accept");
    });
}

class PaneFixture : public recordstest::RecordsFixture
{
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        start();
    }

    static ClientDataSet *notes() { return mirobel::MainForm->NotesTable; }
    static RichPane *notesPane() { return mirobel::NotesForm->NotesPane; }
    static platform::richtext::RichEdit *notesEditor()
    {
        return mirobel::NotesForm->NotesPane->editor;
    }
    static QByteArray noteOf(ClientDataSet *table = notes(), const char *field = "NOTE")
    {
        return table->fieldByName(QLatin1String(field))->asBytes();
    }

    testsupport::ModalScripter modal;
};

} // namespace panetest
