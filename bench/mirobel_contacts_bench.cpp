// The Contacts window over 100,000 contacts in a tree of 2,000 folders: a keystroke of the
// search (its index in force, the nearest row, the sort index back), a jump by letter, a change
// of folder either way, reading and writing the folder file, deleting a folder whose removal
// renumbers every contact after it, and moving 1,000 selected contacts through the dialog.

#include "bench/benchmain.h"
#include "bench/programfolder.h"
#include "mirobel/main.h"
#include "mirobel/records/contchild.h"
#include "mirobel/records/contmovefrm.h"
#include "mirobel/records/foldertree.h"
#include "mirobel/records/vindexbar.h"
#include "mirobel/settings.h"
#include "mirobel/startup.h"
#include "mirobel/tables.h"
#include "platform/data/clientdataset.h"
#include "platform/os/codepage.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/modalrunner.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

using namespace mirobel;
using platform::data::ClientDataSet;

namespace {

constexpr int Contacts = 100000;
constexpr int Folders = 2000;

using benchsupport::setField;

// The program's data folder with the contacts and their folders, and the main program in this
// process over it; made once.
struct Program
{
    QTemporaryDir dir;
    QString contactsFile;

    Program()
    {
        platform::os::codepage::setAnsiCodePage(1251);
        const QString base = dir.path();
        benchsupport::stageProgramFolder(base);
        benchsupport::generateTable(base, 0, Contacts, [](ClientDataSet &t, int row) {
            setField(t, "NAME", QStringLiteral("Contact %1").arg((row * 7919) % Contacts));
            setField(t, "COMPANY", QStringLiteral("Company %1").arg(row % 977));
            setField(t, "H_PHONE1", QStringLiteral("(495)%1").arg(1000000 + row));
            setField(t, "EMAIL", QStringLiteral("contact%1@example.org").arg(row));
            setField(t, "BIRTHDAY", QDate(1950, 1, 1).addDays(row % 20000));
            setField(t, "FOLDER", 1 + row % Folders);
        });
        contactsFile = tables::dataFilePath(base, "contacts.dat");
        // 2,000 folders: every fifth one under the root, the four after it below it.
        benchsupport::writeFolderFile(base, "contacts.fld", Folders,
                                      benchsupport::FolderShape::Nested);
        platform::ui::setMessageBoxHandler(
            [](const platform::ui::MessageBoxRequest &) { return platform::ui::IDYES; });
        createWindows(false);
    }

    // The contacts and the tree as the files hold them, "All" selected.
    void reset()
    {
        ContactsForm->ContactsDBGrid->clearSelectedRows();
        MainForm->ContactsTable->loadFromFile(contactsFile);
        MainForm->ContactsTable->setIndexName(MainForm->CSIndex);
        ContactsForm->Folders->load();
    }
};

Program &program()
{
    static Program p;
    return p;
}

QTreeWidgetItem *folderAt(int position)
{
    QTreeWidgetItemIterator it(ContactsForm->ContTree);
    for (int i = 0; *it && i < position; ++i)
        ++it;
    return *it;
}

void BM_SearchKeystroke(benchmark::State &state)
{
    program().reset();
    ContactsForm->ContactsFindComboBox->setCurrentIndex(1); // Company, the grid by name
    const QString typed[] = {"C", "Co", "Company 5", "Company 55", "Company 7"};
    ContactsForm->ContactsFindEdit->setText("x"); // the first switch sorts by company once
    size_t i = 0;
    for (auto _ : state)
        ContactsForm->ContactsFindEdit->setText(typed[i++ % std::size(typed)]);
    state.SetLabel("100,000 contacts under All, search on Company, sorted by Name");
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_LetterJump(benchmark::State &state)
{
    program().reset();
    QList<QToolButton *> letters;
    for (QToolButton *button : ContactsForm->ContactsIndexBar->findChildren<QToolButton *>())
        if (button->text() == "c" || button->text() == "m")
            letters << button;
    size_t i = 0;
    for (auto _ : state)
        letters[qsizetype(i++ % 2)]->click();
}
BENCHMARK(BM_LetterJump)->Unit(benchmark::kMillisecond);

void BM_FolderSwitch(benchmark::State &state)
{
    program().reset();
    const bool toFolder = state.range(0) != 0;
    QTreeWidgetItem *folder = folderAt(1234);
    QTreeWidgetItem *root = ContactsForm->Folders->root();
    for (auto _ : state) {
        state.PauseTiming();
        ContactsForm->ContTree->setCurrentItem(toFolder ? root : folder);
        state.ResumeTiming();
        ContactsForm->ContTree->setCurrentItem(toFolder ? folder : root);
    }
    state.SetLabel(toFolder ? "All to a folder of 50" : "a folder of 50 to All");
}
BENCHMARK(BM_FolderSwitch)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_TreeLoad(benchmark::State &state)
{
    program();
    QTreeWidget tree;
    const QString path = tables::dataFilePath(MainForm->Path, "contacts.fld");
    for (auto _ : state)
        records::loadFolderFile(&tree, path);
}
BENCHMARK(BM_TreeLoad)->Unit(benchmark::kMillisecond);

void BM_TreeSave(benchmark::State &state)
{
    program().reset();
    for (auto _ : state)
        ContactsForm->Folders->save();
}
BENCHMARK(BM_TreeSave)->Unit(benchmark::kMillisecond);

// The second folder goes with its 50 contacts; the 99,900 contacts after it move up a position.
void BM_DeleteFolderRenumbering(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        program().reset();
        ContactsForm->ContTree->setCurrentItem(folderAt(2));
        state.ResumeTiming();
        ContactsForm->ContDeleteFolderButtonClick();
    }
}
BENCHMARK(BM_DeleteFolderRenumbering)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Move1000Selected(benchmark::State &state)
{
    platform::ui::setModalScript([](QDialog *dialog) {
        auto *form = static_cast<TContMoveForm *>(dialog);
        form->MoveTree->setCurrentItem(form->MoveTree->topLevelItem(0)->child(3));
        form->OKButton->click();
    });
    for (auto _ : state) {
        state.PauseTiming();
        program().reset();
        ClientDataSet *table = MainForm->ContactsTable;
        table->first();
        for (int i = 0; i < 1000; ++i) {
            ContactsForm->ContactsDBGrid->setRowSelected(table->bookmarkAt(i * 97), true);
        }
        state.ResumeTiming();
        ContactsForm->ContMoveContButtonClick();
    }
    platform::ui::setModalScript({});
}
BENCHMARK(BM_Move1000Selected)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
