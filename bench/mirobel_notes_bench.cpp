// The Notes window over 20,000 notes of 2 KB rich text in 50 folders (NOTES_BENCH_ROWS sets
// another count): the window's construction, a change of folder, a keystroke of the search
// with the pane showing the note found, going to a bookmark in another folder, and deleting
// 1,000 selected notes.

#include "bench/benchmain.h"
#include "bench/mixedrtf.h"
#include "bench/programfolder.h"
#include "mirobel/createform.h"
#include "mirobel/main.h"
#include "mirobel/records/noteschild.h"
#include "mirobel/startup.h"
#include "mirobel/tables.h"
#include "platform/data/clientdataset.h"
#include "platform/os/codepage.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/messagebox.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

using namespace mirobel;
using platform::data::ClientDataSet;

namespace {

constexpr int Folders = 50;

int noteCount()
{
    // The variable reads as 0 when it is unset or not a number, so 0 and negative values fall back
    // to 20,000.
    const int rows = qEnvironmentVariableIntValue("NOTES_BENCH_ROWS");
    return rows > 0 ? rows : 20000;
}

// The program's data folder with the notes and their folders, and the main program in this
// process over it; made once.
struct Program
{
    QTemporaryDir dir;
    QString notesFile;

    Program()
    {
        platform::os::codepage::setAnsiCodePage(1251);
        const QString base = dir.path();
        benchsupport::stageProgramFolder(base);
        // The closing brace is appended to the generated body, and one array serves every note.
        const QByteArray text = mixedRtfBody(2048) + "}";
        const int notes = noteCount();
        // Every table of the program is written; only notes.dat gets rows, and the others are
        // created empty.
        for (int i = 0; i < int(tables::all().size()); ++i) {
            const bool isNotes = QLatin1String(tables::all()[i].fileName) == "notes.dat";
            benchsupport::generateTable(
                base, i, isNotes ? notes : 0, [&](ClientDataSet &t, int row) {
                    // The subject number is the row times 7,919 modulo the note count, padded to
                    // five digits. For example, row 1 of 20,000 gives "Note 07919".
                    benchsupport::setField(t, "SUBJECT",
                                           QStringLiteral("Note %1").arg((row * 7919) % notes, 5,
                                                                         10, QLatin1Char('0')));
                    t.fieldByName("NOTE")->setAsBytes(text);
                    // Folders run from 1 to 50 in turn, so 20,000 notes put 400 in each folder.
                    benchsupport::setField(t, "FOLDER", 1 + row % Folders);
                });
        }
        notesFile = tables::dataFilePath(base, "notes.dat");
        benchsupport::writeFolderFile(base, "notes.fld", Folders, benchsupport::FolderShape::Flat);
        // Delete confirmations are answered Yes, so benchmarks never wait on a dialog.
        platform::ui::setMessageBoxHandler(
            [](const platform::ui::MessageBoxRequest &) { return platform::ui::IDYES; });
        createWindows(false);
    }

    // The notes as the file holds them, "All" selected.
    void reset()
    {
        // The selection is cleared before the table is replaced, because it names rows of the old
        // contents.
        NotesForm->NotesDBGrid->clearSelectedRows();
        MainForm->NotesTable->loadFromFile(notesFile);
        // The sort index is set again after the load, followed by the folder tree.
        MainForm->NotesTable->setIndexName(MainForm->NSIndex);
        NotesForm->Folders->load();
    }
};

Program &program()
{
    static Program p;
    return p;
}

QTreeWidgetItem *folder(int position)
{
    // Positions count from 1 among the root's direct children, so folder(1) is child 0. This
    // relies on the flat tree.
    return NotesForm->Folders->root()->child(position - 1);
}

void BM_Construction(benchmark::State &state)
{
    program().reset();
    for (auto _ : state) {
        state.PauseTiming();
        // Deleting the child window also deletes the form. NotesForm is then cleared so that
        // createForm builds a new one.
        delete NotesForm->parentWidget(); // the child window, with the form
        NotesForm = nullptr;
        state.ResumeTiming();
        createForm(NotesForm);
    }
}
BENCHMARK(BM_Construction)->Unit(benchmark::kMillisecond);

void BM_FolderChange(benchmark::State &state)
{
    program().reset();
    int i = 0;
    for (auto _ : state)
        NotesForm->NotesTree->setCurrentItem(folder(1 + (i++ * 7) % Folders));
    state.SetLabel("folder to folder, 1 in 50 of the notes each");
}
BENCHMARK(BM_FolderChange)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State &state)
{
    program().reset();
    const QString typed[] = {"N", "No", "Note 1", "Note 12", "Note 5", "Note 55"};
    size_t i = 0;
    for (auto _ : state)
        NotesForm->NotesFindEdit->setText(typed[i++ % std::size(typed)]);
    state.SetLabel("under All");
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_GotoBookmark(benchmark::State &state)
{
    program().reset();
    // The bookmark is made on the last note of folder 17. Each iteration then moves to folder 3
    // with timing paused, so every timed jump crosses folders.
    NotesForm->NotesTree->setCurrentItem(folder(17));
    MainForm->NotesTable->last();
    NotesForm->NotesCreateBookmarkButtonClick();
    for (auto _ : state) {
        state.PauseTiming();
        NotesForm->NotesTree->setCurrentItem(folder(3));
        state.ResumeTiming();
        NotesForm->NotesGotoBookmarkButtonClick();
    }
    state.SetLabel("from another folder");
}
BENCHMARK(BM_GotoBookmark)->Unit(benchmark::kMillisecond);

void BM_Delete1000Selected(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        program().reset();
        ClientDataSet *table = MainForm->NotesTable;
        // With 20,000 notes the step is 20, which selects rows 0, 20, …, 19,980. With fewer than
        // 1,000 notes the step is 0, and every selection names row 0.
        const int step = table->recordCount() / 1000;
        for (int i = 0; i < 1000; ++i)
            NotesForm->NotesDBGrid->setRowSelected(table->bookmarkAt(i * step), true);
        state.ResumeTiming();
        NotesForm->NotesDeleteNoteButtonClick();
    }
}
BENCHMARK(BM_Delete1000Selected)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
