// The Notes window's rich-text pane over a notes table of 20,000 notes of 2 KB and one of 1 MB,
// in this process with the real windows: moving to the next note, moving onto the large one,
// a keystroke in it, its post, Save as and Open of a 1 MB document.

#include "bench/benchmain.h"
#include "bench/programfolder.h"
#include "mirobel/main.h"
#include "mirobel/records/noteschild.h"
#include "mirobel/records/richpane.h"
#include "mirobel/settings.h"
#include "mirobel/startup.h"
#include "mirobel/tables.h"
#include "platform/data/clientdataset.h"
#include "platform/registry/registry.h"
#include "platform/richtext/richedit.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/modalrunner.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace mirobel;
using platform::data::Bookmark;
using platform::data::ClientDataSet;

namespace {

// A paragraph of mixed formatting, about 190 bytes of Rich Text.
const QByteArray Paragraph =
    "\\pard\\f0\\fs20 Plain words of a note, \\b bold\\b0 , \\i italic\\i0 "
    ", \\cf1 red\\cf0  and \\ul underlined\\ulnone  text.\\par\r\n";

QByteArray document(int bytes)
{
    // The colour table gives index 1 as red, the colour Paragraph's \cf1 uses.
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                     "{\\colortbl ;\\red255\\green0\\blue0;}\r\n";
    // Paragraphs are appended until the size reaches the requested byte count, so the result
    // passes it by less than one paragraph, plus the closing brace.
    while (rtf.size() < bytes)
        rtf += Paragraph;
    return rtf + "}";
}

struct Folder
{
    QTemporaryDir dir;
    // The bookmark of the 1 MB note, used by onLargeNote.
    Bookmark large;

    Folder()
    {
        const QString base = dir.path();
        benchsupport::stageProgramFolder(
            base, [](platform::registry::Registry &key) { key.writeBool("Splash", false); });
        const QByteArray small = document(2048);
        benchsupport::generateTable(base, 1, 20000, [&](ClientDataSet &notes, int i) {
            notes.fieldByName("SUBJECT")->setAsString(
                QStringLiteral("Note %1").arg(i, 5, 10, QLatin1Char('0')));
            // Row 10,000 alone gets the 1 MB (1,048,576-byte) document; every other row shares the
            // 2 KB one.
            notes.fieldByName("NOTE")->setAsBytes(i == 10000 ? document(1 << 20) : small);
        });
        QFile::copy(QStringLiteral(MIROBEL_SOURCE_DIR "/resources/data/notes.dat"),
                    base + "/empty.dat");
        // The 1 MB document is also written as a file, for the Open and file-dialog benchmarks.
        QFile file(base + "/large.rtf");
        file.open(QIODevice::WriteOnly);
        file.write(document(1 << 20));
        file.close();

        createWindows(false);
        ClientDataSet *table = MainForm->NotesTable;
        // Record numbers count from 1, so row 10,000, the large note, is record 10,001. Its
        // bookmark is kept, and the table goes back to the first row.
        table->setRecNo(10001);
        large = table->bookmark();
        table->first();
        // Events are handled so the pane shows the first note before any benchmark starts.
        QApplication::processEvents();
    }
};

Folder &folder()
{
    static Folder data;
    return data;
}

ClientDataSet *notes()
{
    return MainForm->NotesTable;
}

platform::richtext::RichEdit *editor()
{
    return NotesForm->NotesPane->editor;
}

void onLargeNote()
{
    // The move happens only when the table is not already on the large note, so a benchmark
    // already there pays nothing.
    if (notes()->bookmark() != folder().large)
        notes()->gotoBookmark(folder().large);
}

void type(char c)
{
    // The event carries text but no key code, and it is sent straight to the editor, which handles
    // it before sendEvent returns.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QLatin1Char(c)));
    QApplication::sendEvent(editor(), &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(QLatin1Char(c)));
    QApplication::sendEvent(editor(), &release);
}

void BM_NextNote(benchmark::State &state)
{
    folder();
    notes()->first();
    for (auto _ : state) {
        notes()->next();
        QApplication::processEvents();
        // Past row 9,000 the table goes back to the first row with timing paused. The walk
        // therefore stops short of record 10,001, and every timed step lands on a 2 KB note.
        if (notes()->recNo() > 9000) {
            state.PauseTiming();
            notes()->first();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_NextNote)->Unit(benchmark::kMillisecond);

void BM_OntoTheLargeNote(benchmark::State &state)
{
    folder();
    for (auto _ : state) {
        state.PauseTiming();
        // Leaving the large note happens outside the timed part, so each timed move lands on it
        // from the first row.
        notes()->first();
        QApplication::processEvents();
        state.ResumeTiming();
        onLargeNote();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_OntoTheLargeNote)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_KeystrokeInTheLargeNote(benchmark::State &state)
{
    folder();
    onLargeNote();
    // The caret is placed at character 5,000 with nothing selected.
    editor()->setSelection(5000, 0);
    type('x'); // the first puts the row in edit
    QApplication::processEvents();
    for (auto _ : state) {
        type('x');
        QApplication::processEvents();
    }
    // The edit is cancelled so the large note stays as written for the benchmarks after this one.
    notes()->cancel();
}
BENCHMARK(BM_KeystrokeInTheLargeNote)->Unit(benchmark::kMillisecond);

void BM_PostTheLargeNote(benchmark::State &state)
{
    folder();
    for (auto _ : state) {
        state.PauseTiming();
        onLargeNote();
        editor()->setSelection(5000, 0);
        // A fresh edit is made before each timed post, so the post always has a change to write.
        type('y');
        QApplication::processEvents();
        state.ResumeTiming();
        notes()->post();
    }
}
BENCHMARK(BM_PostTheLargeNote)->Unit(benchmark::kMillisecond)->Iterations(10);

// The file dialogs answered at once: what the user waits for after OK.
void answerFileDialogs(const QString &path)
{
    platform::ui::setModalScript([path](QDialog *shown) {
        auto *dialog = static_cast<QFileDialog *>(shown);
        // The first name filter is chosen, the given path is entered and the dialog is accepted,
        // all without waiting for input.
        dialog->selectNameFilter(dialog->nameFilters().value(0));
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

void BM_SaveAsTheLargeNote(benchmark::State &state)
{
    folder();
    onLargeNote();
    QApplication::processEvents();
    answerFileDialogs(folder().dir.filePath("saved.rtf"));
    for (auto _ : state)
        NotesForm->NotesNoteSaveButtonClick();
    platform::ui::setModalScript({});
    // The size of the saved file is read after the loop.
    state.counters["bytes"] = double(QFileInfo(folder().dir.filePath("saved.rtf")).size());
}
BENCHMARK(BM_SaveAsTheLargeNote)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OpenALargeDocument(benchmark::State &state)
{
    folder();
    answerFileDialogs(folder().dir.filePath("large.rtf"));
    for (auto _ : state) {
        state.PauseTiming();
        // Each timed Open starts from the first row, reached while timing is paused.
        notes()->first();
        QApplication::processEvents();
        state.ResumeTiming();
        NotesForm->NotesNoteLoadButtonClick();
        QApplication::processEvents();
    }
    // The script is cleared so later dialogs are shown normally.
    platform::ui::setModalScript({});
}
BENCHMARK(BM_OpenALargeDocument)->Unit(benchmark::kMillisecond)->Iterations(10);

// The file dialog alone, shown and confirmed, for comparison with Save as and Open.
void BM_FileDialogAlone(benchmark::State &state)
{
    folder();
    answerFileDialogs(folder().dir.filePath("large.rtf"));
    for (auto _ : state)
        MainForm->MainOpenDialog->Execute();
    platform::ui::setModalScript({});
}
BENCHMARK(BM_FileDialogAlone)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
