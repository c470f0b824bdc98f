// Add data driven through the main menu over real table files: a source folder written by the
// program's own writer (and foreign files of other definitions), the dialog's boxes, every value
// appended field by field, the new folders with their stored caption, the messages of sources
// that cannot be read, and the mends: groups renumbered, empty values kept empty, a failed row
// cancelled, the typed calendar row keeping its day, nothing read without a folder.
#include "mirobel/impform.h"

#include "mirobel/main.h"
#include "mirobel/records/calendarchild.h"
#include "mirobel/records/contchild.h"
#include "mirobel/records/foldertree.h"
#include "platform/os/broadcast.h"
#include "platform/os/codepage.h"
#include "platform/os/help.h"
#include "tests/mirobel/dialogfixture.h"
#include "tests/mirobel/importfixture.h"
#include "tests/support/process.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <map>

using namespace mirobel;
using namespace mirobeltest;
using platform::data::ClientDataSet;
using platform::data::DataSetState;

namespace {

// The broadcasts counted here are only this program's own.
[[maybe_unused]] const bool privateBus = testsupport::usePrivateSessionBus();

const QDate Today(2001, 3, 9);
const QByteArray Cyrillic("\xC8\xE2\xE0\xED \xCF\xE5\xF2\xF0\xEE\xE2"); // 8-bit text, 1251
const QByteArray NewFolderBytes("\xCD\xEE\xE2\xE0\xFF\x20\xEF\xE0\xEF\xEA\xE0");

QByteArray rtf(int size)
{
    QByteArray text = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
    while (text.size() < size - 1)
        text += "note ";
    return text + "}";
}

const std::vector<const char *> ContactFields = {
    "NAME",     "COMPANY", "BIRTHDAY",  "H_ADRESS", "H_CITY",   "H_COUNTRY", "H_INDEX",
    "C_ADRESS", "C_CITY",  "C_COUNTRY", "C_INDEX",  "H_PHONE1", "H_PHONE2",  "C_PHONE1",
    "C_PHONE2", "P_PHONE", "P_ABONENT", "P_EMAIL",  "EMAIL",    "URL",       "NOTES"};
const std::vector<const char *> ToDoFields = {"DATE", "SUBJECT", "DONE",    "NOTES",
                                              "REP",  "REPID",   "PRIORITY"};
const std::vector<const char *> ScheduleFields = {"DATE",  "TIME",  "DONE",   "SUBJECT", "REP",
                                                  "REPID", "NOTES", "NOTIFY", "PRIORITY"};
const std::vector<const char *> CallFields = {"AB",     "DATE", "TIME",  "NOTE",
                                              "NUMBER", "TYPE", "LENGTH"};
const std::vector<const char *> MailFields = {"STATE", "FROM", "TO",        "SUBJECT",
                                              "BODY",  "HEAD", "ATTACHMENT"};

// The source of the whole-folder tests: every table with nulls, empty strings, 8-bit text,
// rich text, two recurring groups in each calendar table, mail in its four folders, calls of
// both directions.
void writeSource(const QString &folder, int liveGroup)
{
    using mirobel::tables::dataFilePath;
    auto path = [&](const char *name) { return folder + "/" + name; };
    writeTable(path("contacts.dat"), tables::defineContacts, [](ClientDataSet &t) {
        addRow(t, {{"NAME", Cyrillic},
                   {"COMPANY", QByteArray("")},
                   {"BIRTHDAY", QDate(1970, 5, 17)},
                   {"H_PHONE1", QByteArray("+7 (495) 123-45-67 ext. 8")},
                   {"H_INDEX", QByteArray("AB-12")},
                   {"URL", QByteArray("http://example.org/")},
                   {"NOTES", rtf(1024)},
                   {"FOLDER", 7}});
        addRow(t, {{"NAME", QByteArray("No birthday")}, {"EMAIL", QByteArray("a@b.example")}});
        addRow(t, {}); // every field empty
    });
    writeTable(path("notes.dat"), tables::defineNotes, [](ClientDataSet &t) {
        addRow(t, {{"SUBJECT", Cyrillic}, {"NOTE", rtf(1024)}, {"FOLDER", 3}});
        addRow(t, {{"SUBJECT", QByteArray("")}});
    });
    writeTable(path("ctodo.dat"), tables::defineToDo, [&](ClientDataSet &t) {
        // Group 1 (IDs 1, 2) and a group whose number the live table uses too.
        addRow(t, {{"DATE", Today},
                   {"SUBJECT", QByteArray("g1 a")},
                   {"REP", true},
                   {"REPID", 1},
                   {"PRIORITY", 3},
                   {"DONE", true}});
        addRow(t, {{"DATE", Today.addDays(7)},
                   {"SUBJECT", QByteArray("g1 b")},
                   {"REP", true},
                   {"REPID", 1},
                   {"PRIORITY", 3}});
        addRow(t, {{"DATE", Today.addDays(1)}, {"SUBJECT", QByteArray("single")}});
        t.setAutoIncValue(liveGroup);
        addRow(t, {{"DATE", Today.addDays(2)},
                   {"SUBJECT", QByteArray("g2 a")},
                   {"REP", true},
                   {"REPID", liveGroup},
                   {"NOTES", rtf(300)}});
        addRow(t, {{"DATE", Today.addDays(9)},
                   {"SUBJECT", QByteArray("g2 b")},
                   {"REP", true},
                   {"REPID", liveGroup}});
        addRow(t, {});
    });
    writeTable(path("csched.dat"), tables::defineSchedule, [&](ClientDataSet &t) {
        addRow(t, {{"DATE", Today.addDays(-3)},
                   {"TIME", QTime(9, 30)},
                   {"SUBJECT", Cyrillic},
                   {"REP", true},
                   {"REPID", 1},
                   {"NOTIFY", true},
                   {"PRIORITY", 1}});
        addRow(t, {{"DATE", Today.addDays(4)},
                   {"TIME", QTime(9, 30)},
                   {"SUBJECT", QByteArray("g1 b")},
                   {"REP", true},
                   {"REPID", 1}});
        t.setAutoIncValue(liveGroup);
        addRow(t, {{"DATE", Today},
                   {"TIME", QTime(23, 59, 59)},
                   {"SUBJECT", QByteArray("g2 a")},
                   {"REP", true},
                   {"REPID", liveGroup},
                   {"DONE", false}});
        addRow(t, {{"DATE", Today.addDays(1)},
                   {"SUBJECT", QByteArray("g2 b")},
                   {"REP", true},
                   {"REPID", liveGroup}});
        addRow(t, {{"SUBJECT", QByteArray("no day, no time")}});
    });
    writeTable(path("calls.dat"), tables::defineCalls, [](ClientDataSet &t) {
        addRow(t, {{"AB", Cyrillic},
                   {"DATE", Today},
                   {"TIME", QTime(8, 0)},
                   {"NUMBER", QByteArray("8-10-44")},
                   {"TYPE", QByteArray("Incoming")},
                   {"LENGTH", QTime(0, 3, 5)},
                   {"NOTE", rtf(200)}});
        addRow(t, {{"AB", QByteArray("")},
                   {"DATE", Today.addDays(-1)},
                   {"TYPE", QByteArray("Outcoming")}});
    });
    writeTable(path("mail.dat"), tables::defineMail, [](ClientDataSet &t) {
        for (int state = 0; state < 4; ++state)
            addRow(t, {{"STATE", state},
                       {"FROM", QByteArray("from@example.org")},
                       {"SUBJECT", Cyrillic},
                       {"BODY", QByteArray("line 1\r\nline 2")},
                       {"ATTACHMENT", QByteArray("/home/user/a.txt\r\nb.pdf")}});
        addRow(t, {{"SUBJECT", QByteArray("no state")}});
    });
}

// A copy of a table in stored order, read whatever the view shows.
ClientDataSet *storedCopy(ClientDataSet *live, Define define, ClientDataSet &copy)
{
    define(copy);
    copy.loadFromPacket(live->saveToPacket());
    return &copy;
}

// The rows of a live table with an ID from `firstId` on (those appended), in ID order.
Rows appended(ClientDataSet *live, Define define, const std::vector<const char *> &fields,
              int firstId)
{
    ClientDataSet copy;
    storedCopy(live, define, copy);
    return rowsOf(copy, fields, [firstId](ClientDataSet &t) {
        return t.fieldByName("ID")->asInteger() >= firstId;
    });
}

int rowCount(ClientDataSet *table)
{
    return table->totalRowCount();
}

class AddDataTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_TRUE(source.isValid());
        updates = std::make_unique<QSignalSpy>(&platform::Broadcast::instance(),
                                               &platform::Broadcast::received);
    }

    // Add data with the folder picked (a null folder: none selected), the boxes checked and
    // "Add all" clicked `allClicks` times, then OK.
    void addData(const QString &folder, std::vector<QCheckBox * TImportForm::*> checked,
                 int allClicks = 0)
    {
        openWith<TImportForm>(MainForm->MMImportItem, ImportForm, [&](TImportForm *f) {
            if (folder.isNull())
                f->ImpDirTree->selectionModel()->clearSelection();
            else
                f->ImpDirTree->setCurrentIndex(f->ImpDirModel->index(folder));
            for (auto box : checked)
                (f->*box)->click();
            for (int i = 0; i < allClicks; ++i)
                f->ImpAllCheckBox->click();
            f->ImpOKButton->click();
        });
    }
    void addAll(const QString &folder) { addData(folder, {}, 1); }

    QStringList messages()
    {
        QStringList texts;
        for (const auto &box : boxes.boxes()) {
            EXPECT_EQ(box.title, "Mirobel");
            EXPECT_EQ(box.icon, platform::ui::MessageIcon::Stop);
            texts << box.text;
        }
        boxes.clear();
        return texts;
    }

    static records::FolderTree *contactFolders() { return ContactsForm->Folders; }

    QTemporaryDir source;
    std::unique_ptr<QSignalSpy> updates;
};

// --- The dialog ---

TEST_F(AddDataTest, TheDialogStartsOnTheRootFolderAndItsAllBoxDisablesTheOthersKeepingTheirChecks)
{
    openWith<TImportForm>(MainForm->MMImportItem, ImportForm, [](TImportForm *f) {
        EXPECT_EQ(f->windowTitle(), "Add data");
        EXPECT_EQ(f->size(), QSize(426, 211));
        EXPECT_EQ(f->pos(), QPoint(282, 247));
        EXPECT_EQ(f->pickedFolder(), "/");
        EXPECT_TRUE(f->ImpOKButton->isDefault());
        const QList<QCheckBox *> tables = {f->ImpContactsCheckBox, f->ImpNotesCheckBox,
                                           f->ImpToDoCheckBox,     f->ImpScheduleCheckBox,
                                           f->ImpCallsCheckBox,    f->ImpMailCheckBox};
        QStringList captions;
        for (QCheckBox *box : tables) {
            captions << box->text();
            EXPECT_EQ(box->parentWidget(), f->ImpGroupBox);
        }
        EXPECT_EQ(captions, QStringList({"&Contacts", "&Notes", "&To-do list", "&Schedule",
                                         "Ca&lls", "&Mail"}));
        EXPECT_EQ(f->ImpAllCheckBox->text(), "Add &all");

        f->ImpToDoCheckBox->click();
        f->ImpAllCheckBox->click();
        for (QCheckBox *box : tables) {
            EXPECT_FALSE(box->isEnabled());
            EXPECT_EQ(box->isChecked(), box == f->ImpToDoCheckBox);
        }
        for (size_t i = 0; i < 6; ++i)
            EXPECT_TRUE(f->chosen(i));
        f->ImpAllCheckBox->click();
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_TRUE(tables[qsizetype(i)]->isEnabled());
            EXPECT_EQ(f->chosen(i), i == 2);
        }
        f->ImpHelpButton->click();
        EXPECT_EQ(platform::help::lastContext(), 45);
        f->ImpCancelButton->click();
    });
}

// Which tables the boxes take: one row in each source table, appended or not.
TEST_F(AddDataTest, TheCheckedBoxesOrAddAllChooseTheTables)
{
    writeSource(source.path(), 100);
    struct Case
    {
        std::vector<QCheckBox * TImportForm::*> checked;
        int allClicks;
        std::array<bool, 6> taken;
    };
    using F = TImportForm;
    const Case cases[] = {
        {{}, 1, {true, true, true, true, true, true}},
        {{&F::ImpContactsCheckBox}, 2, {true, false, false, false, false, false}},
        {{&F::ImpScheduleCheckBox, &F::ImpCallsCheckBox},
         0,
         {false, false, false, true, true, false}},
        {{&F::ImpMailCheckBox}, 1, {true, true, true, true, true, true}},
        {{}, 0, {false, false, false, false, false, false}},
    };
    ClientDataSet *const live[] = {MainForm->ContactsTable,     MainForm->NotesTable,
                                   MainForm->CalendarToDoTable, MainForm->CalendarScheduleTable,
                                   MainForm->CallsTable,        MainForm->MailTable};
    const int sourceRows[] = {3, 0, 6, 5, 2, 5};
    for (const Case &c : cases) {
        int before[6];
        for (int i = 0; i < 6; ++i)
            before[i] = rowCount(live[i]);
        addData(source.path(), c.checked, c.allClicks);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(rowCount(live[i]) - before[i], c.taken[size_t(i)] ? sourceRows[i] : 0)
                << "table " << i;
        // The notes window has no folder tree here: its table says so.
        QStringList expected;
        if (c.taken[1])
            expected << "Notes: unable to open data file";
        EXPECT_EQ(messages(), expected);
    }
    // Each use closes the twins; a later use loads them again.
    for (ClientDataSet *twin : {MainForm->ImpContactsDS, MainForm->ImpNotesDS, MainForm->ImpToDoDS,
                                MainForm->ImpSchedDS, MainForm->ImpCallsDS, MainForm->ImpMailDS})
        EXPECT_FALSE(twin->active());
    EXPECT_EQ(updates->count(), 0) << "Add data announces nothing";
}

} // namespace
