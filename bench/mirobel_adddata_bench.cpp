// Add data and Clear tables over the main program in this process with its windows shown:
// 100,000 contacts (300-byte rich-text notes) added into 100,000 sorted by name under a tree
// of 2,000 folders; 50,000 schedule entries in 5,000 recurring groups added into 50,000; and
// clearing all six tables of a full data folder.

#include "bench/benchmain.h"
#include "bench/programfolder.h"
#include "mirobel/ctform.h"
#include "mirobel/impform.h"
#include "mirobel/main.h"
#include "mirobel/records/contchild.h"
#include "mirobel/records/foldertree.h"
#include "mirobel/startup.h"
#include "mirobel/tables.h"
#include "platform/data/clientdataset.h"
#include "platform/os/codepage.h"
#include "platform/registry/registry.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/modalrunner.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

using namespace mirobel;
using benchsupport::setField;
using platform::data::ClientDataSet;

namespace {

constexpr int Contacts = 100000;
constexpr int Folders = 2000;
constexpr int Schedule = 50000;
constexpr int GroupSize = 10;
// Row counts by position in tables::all(). Index 0 is contacts and index 3 the schedule.
const int FullRows[] = {Contacts, 20000, 50000, Schedule, 50000, 10000};

// The prefix and row number are padded with 'x' to 299 bytes, and the closing brace makes 300.
QByteArray rtf300(int row)
{
    QByteArray text = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Note " +
                      QByteArray::number(row) + " ";
    while (text.size() < 299)
        text += 'x';
    return text + "}";
}

void fillRow(ClientDataSet &t, int table, int row)
{
    switch (table) {
    case 0:
        // 7919 shares no factor with 100,000, so each row gets a distinct name out of sorted
        // order. Row 1 gives "Contact 7919" and row 2 gives "Contact 15838".
        setField(t, "NAME", QStringLiteral("Contact %1").arg((row * 7919) % Contacts));
        setField(t, "COMPANY", QStringLiteral("Company %1").arg(row % 977));
        setField(t, "H_PHONE1", QStringLiteral("(495)%1").arg(1000000 + row));
        setField(t, "BIRTHDAY", QDate(1950, 1, 1).addDays(row % 20000));
        // Folder numbers run from 1 to 2,000.
        setField(t, "FOLDER", 1 + row % Folders);
        t.fieldByName("NOTES")->setAsBytes(rtf300(row));
        break;
    case 1:
        setField(t, "SUBJECT", QStringLiteral("Note %1").arg(row));
        break;
    case 2:
    case 3:
        // Fifty rows per day, starting on 2001-01-01.
        setField(t, "DATE", QDate(2001, 1, 1).addDays(row / 50));
        setField(t, "SUBJECT", QStringLiteral("Entry %1").arg(row));
        if (table == 3) {
            // Times fall between 8:00 and 17:59.
            setField(t, "TIME", QTime(8, 0).addSecs(60 * (row % 600)));
            setField(t, "REP", true);
            // Groups of ten consecutive rows, each named by its first row's ID.
            setField(t, "REPID", row - row % GroupSize + 1);
        }
        break;
    case 4:
        setField(t, "AB", QStringLiteral("Caller %1").arg(row));
        setField(t, "DATE", QDate(2001, 1, 1).addDays(row / 50));
        setField(t, "TYPE", row % 2 ? "Incoming" : "Outcoming");
        break;
    // Table 5 gets STATE values 0 to 3.
    default:
        setField(t, "STATE", row % 4);
        setField(t, "SUBJECT", QStringLiteral("Letter %1").arg(row));
        break;
    }
}

// The program over Data/ (the six tables as they start), Full/ (the full tables each benchmark
// starts from) and Source/ (another data folder: its contacts and schedule).
struct Program
{
    // The folder lives as long as the static Program, that is until exit.
    QTemporaryDir dir;
    QString full, source;

    Program()
    {
        // Set before any table is generated or window created.
        platform::os::codepage::setAnsiCodePage(1251);
        const QString base = dir.path();
        // The setting sorts contacts by INDEX_NAME.
        benchsupport::stageProgramFolder(base, [](platform::registry::Registry &key) {
            key.writeString("CSIndex", "INDEX_NAME");
        });
        full = base + "/Full";
        source = base + "/Source";
        for (const QString &folder : {full, source})
            QDir().mkpath(folder + "/Data");
        for (int i = 0; i < int(tables::all().size()); ++i) {
            benchsupport::generateTable(full, i, FullRows[i],
                                        [i](ClientDataSet &t, int row) { fillRow(t, i, row); });
            // Only contacts and the schedule are copied, and they go directly into Source/, the
            // folder the import dialog is pointed at.
            if (i == 0 || i == 3)
                QFile::copy(tables::dataFilePath(full, tables::all()[size_t(i)].fileName),
                            source + "/" + tables::all()[size_t(i)].fileName);
        }
        benchsupport::writeFolderFile(base, "contacts.fld", Folders,
                                      benchsupport::FolderShape::Nested);
        // Every message box is answered OK, so no box stops a benchmark.
        platform::ui::setMessageBoxHandler(
            [](const platform::ui::MessageBoxRequest &) { return platform::ui::IDOK; });
        // Windows are created last, once all data files exist.
        createWindows(false);
    }

    // Every table as Full/ holds it, sorted as the settings say; the tree as its file holds it.
    void reset()
    {
        // Both arrays pair with tables::all() by position, so their order must match it.
        ClientDataSet *const live[] = {MainForm->ContactsTable,     MainForm->NotesTable,
                                       MainForm->CalendarToDoTable, MainForm->CalendarScheduleTable,
                                       MainForm->CallsTable,        MainForm->MailTable};
        const QString indexes[] = {MainForm->CSIndex, MainForm->NSIndex, MainForm->STIndex,
                                   MainForm->SSIndex, MainForm->CLIndex, MainForm->MIndex};
        for (size_t i = 0; i < std::size(live); ++i) {
            // Each table's contents are replaced by Full/, then re-sorted by the index the
            // settings hold.
            live[i]->loadFromFile(tables::dataFilePath(full, tables::all()[i].fileName));
            live[i]->setIndexName(indexes[i]);
        }
        ContactsForm->Folders->load();
    }
};

Program &program()
{
    // Built on the first call and shared by all three benchmarks.
    static Program p;
    return p;
}

// Add data of one table of Source/, from OK to the dialog freed.
void addData(benchmark::State &state, QCheckBox *TImportForm::*box)
{
    Program &p = program();
    // Points the dialog at Source/, ticks the one box given by the member pointer and presses OK.
    platform::ui::setModalScript([&p, box](QDialog *dialog) {
        auto *form = static_cast<TImportForm *>(dialog);
        form->ImpDirTree->setCurrentIndex(form->ImpDirModel->index(p.source));
        (form->*box)->setChecked(true);
        form->ImpOKButton->click();
    });
    for (auto _ : state) {
        state.PauseTiming();
        // Restoring outside the timing means each iteration adds into the same full tables.
        p.reset();
        state.ResumeTiming();
        MainForm->MMImportItemClick();
    }
    // The script is cleared so a later benchmark does not inherit it.
    platform::ui::setModalScript({});
}

void BM_AddContacts(benchmark::State &state)
{
    addData(state, &TImportForm::ImpContactsCheckBox);
    state.SetLabel("100,000 contacts into 100,000 on INDEX_NAME, 2,000 folders");
}
BENCHMARK(BM_AddContacts)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AddSchedule(benchmark::State &state)
{
    addData(state, &TImportForm::ImpScheduleCheckBox);
    state.SetLabel("50,000 entries in 5,000 groups into 50,000");
}
BENCHMARK(BM_AddSchedule)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ClearAll(benchmark::State &state)
{
    Program &p = program();
    // Ticks every table, then confirms.
    platform::ui::setModalScript([](QDialog *dialog) {
        auto *form = static_cast<TClearTablesForm *>(dialog);
        form->CTAllCheckBox->click();
        form->CTOKButton->click();
    });
    for (auto _ : state) {
        state.PauseTiming();
        p.reset();
        state.ResumeTiming();
        // Timed from the menu command until the dialog is done and the clear returns.
        MainForm->MMClearItemClick();
    }
    platform::ui::setModalScript({});
    state.SetLabel(
        "100,000 contacts, 20,000 notes, 50,000 to-do, schedule and calls, 10,000 mails");
}
BENCHMARK(BM_ClearAll)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
