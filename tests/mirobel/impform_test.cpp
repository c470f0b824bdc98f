// Add data driven through the main menu over real table files: a source folder written by the
// program's own writer (and foreign files of other definitions), the dialog's boxes, every value
// appended field by field, the new folders with their stored caption, the messages of sources
// that cannot be read, and the mends: groups renumbered, empty values kept empty, a failed row
// cancelled, the typed calendar row keeping its day, nothing read without a folder.
#include "mirobel/impform.h"

#include "mirobel/main.h"
#include "mirobel/records/calendarchild.h"
#include "mirobel/records/contchild.h"
#include "mirobel/records/crdform.h"
#include "mirobel/records/foldertree.h"
#include "mirobel/records/noteschild.h"
#include "mirobel/records/recordwindow.h"
#include "mirobel/statusbar.h"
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
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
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
        updates = std::make_unique<QSignalSpy>(&platform::os::Broadcast::instance(),
                                               &platform::os::Broadcast::received);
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
        EXPECT_EQ(platform::os::help::lastContext(), 45);
        f->ImpCancelButton->click();
    });
}

// The contacts of the reference packet, as their fields hold them: Latin and 8-bit names, dates,
// a formatted memo, nulls and an empty string.
const std::vector<const char *> SampleFields = {"NAME", "BIRTHDAY", "COMPANY", "H_PHONE1", "NOTES"};
const Rows SampleRows = {
    {QByteArray("Ann Smith"), QDate(1970, 5, 17), QByteArray("Acme"), QByteArray("(095)123-45-67"),
     QByteArray("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 MS Sans "
                "Serif;}}\\viewkind4\\uc1\\pard\\lang1049\\f0\\fs17 \\b Note\\b0  "
                "text\\par\r\n}\r\n")},
    {Cyrillic, QVariant(), QVariant(), QVariant(), QVariant()},
    {QByteArray("bob"), QDate(2000, 2, 29), QByteArray(""), QByteArray("555"), QVariant()},
};

// Which tables the boxes take: one row in each source table, appended or not.
TEST_F(AddDataTest, TheCheckedBoxesOrAddAllChooseTheTables)
{
    writeSource(source.path(), 100);
    // A packet written by the original class library, three contacts as the written source
    // has.
    QTemporaryDir reference;
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(MIROBEL_SOURCE_DIR "/tests/fixtures/tables/sample-contacts.dat"),
                    reference.filePath("contacts.dat")));
    struct Case
    {
        std::vector<QCheckBox * TImportForm::*> checked;
        int allClicks;
        std::array<bool, 6> taken;
        const QTemporaryDir *from = nullptr; // the written source when none
        Rows contacts = {};                  // the contacts appended, when given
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
        {{&F::ImpContactsCheckBox},
         0,
         {true, false, false, false, false, false},
         &reference,
         SampleRows},
    };
    ClientDataSet *const live[] = {MainForm->ContactsTable,     MainForm->NotesTable,
                                   MainForm->CalendarToDoTable, MainForm->CalendarScheduleTable,
                                   MainForm->CallsTable,        MainForm->MailTable};
    const int sourceRows[] = {3, 2, 6, 5, 2, 5};
    ClientDataSet *const twins[] = {MainForm->ImpContactsDS, MainForm->ImpNotesDS,
                                    MainForm->ImpToDoDS,     MainForm->ImpSchedDS,
                                    MainForm->ImpCallsDS,    MainForm->ImpMailDS};
    for (ClientDataSet *twin : twins) {
        EXPECT_TRUE(twin->active()) << "open and empty from the start";
        EXPECT_EQ(twin->totalRowCount(), 0);
    }
    for (const Case &c : cases) {
        int before[6];
        for (int i = 0; i < 6; ++i)
            before[i] = rowCount(live[i]);
        const int firstContact = MainForm->ContactsTable->autoIncValue();
        addData((c.from ? c.from : &source)->path(), c.checked, c.allClicks);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(rowCount(live[i]) - before[i], c.taken[size_t(i)] ? sourceRows[i] : 0)
                << "table " << i;
        EXPECT_EQ(messages(), QStringList());
        if (!c.contacts.empty()) {
            EXPECT_EQ(appended(MainForm->ContactsTable, tables::defineContacts, SampleFields,
                               firstContact),
                      c.contacts);
        }
    }
    // Each use closes the twins; a later use loads them again.
    for (ClientDataSet *twin : twins)
        EXPECT_FALSE(twin->active());
    EXPECT_EQ(updatesHeard(*updates, MainForm->UpdateMessage, 0), 0) << "nothing announced";
}

// The live calendar tables' group: rows of IDs 1 to 3 and a group whose first row is 4.
constexpr int LiveGroup = 4;

void addLiveGroups()
{
    for (ClientDataSet *table : {MainForm->CalendarToDoTable, MainForm->CalendarScheduleTable}) {
        CalendarForm->KeepDate = true;
        for (int i = 0; i < 3; ++i)
            addRow(*table, {{"DATE", Today}, {"SUBJECT", QByteArray("live single")}});
        for (const char *subject : {"live g a", "live g b"})
            addRow(*table, {{"DATE", Today.addDays(-10)},
                            {"SUBJECT", QByteArray(subject)},
                            {"REP", true},
                            {"REPID", LiveGroup}});
        CalendarForm->KeepDate = false;
    }
}

// Column `field` of the rows replaced by `values`.
Rows withColumn(Rows rows, const std::vector<const char *> &fields, const char *field,
                const std::vector<QVariant> &values)
{
    const auto column = size_t(std::find_if(fields.begin(), fields.end(),
                                            [&](const char *f) { return qstrcmp(f, field) == 0; }) -
                               fields.begin());
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i][column] = values.at(i);
    return rows;
}

TEST_F(AddDataTest, EveryValueArrivesAsStoredIntoANewFolderOrOnItsOwnDay)
{
    addLiveGroups();
    writeSource(source.path(), LiveGroup);
    std::map<QString, QByteArray> sourceFiles;
    for (const QString &name : QDir(source.path()).entryList(QDir::Files))
        sourceFiles[name] = testsupport::readFile(source.filePath(name));
    const QByteArray liveContacts = testsupport::readFile(base.dataPath("contacts.dat"));
    const int firstToDo = MainForm->CalendarToDoTable->autoIncValue();
    const int firstSchedule = MainForm->CalendarScheduleTable->autoIncValue();
    const int firstContact = MainForm->ContactsTable->autoIncValue();
    CalendarForm->SelectorCalendar->setSelectedDate(Today.addMonths(1));
    records::activateRecordWindow(ContactsForm);

    addAll(source.path());
    EXPECT_EQ(messages(), QStringList());

    auto from = [&](const char *file, Define define, const std::vector<const char *> &fields) {
        return fileRows(source.filePath(file), define, fields);
    };
    // Contacts: in the new folder, the last child of the root, selected.
    QTreeWidgetItem *folder = contactFolders()->selectedNode();
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->parent(), contactFolders()->root());
    EXPECT_EQ(folder->text(0), platform::os::codepage::toUnicode(NewFolderBytes));
    EXPECT_EQ(records::nodePosition(folder), 1);
    std::vector<const char *> contactFields = ContactFields;
    contactFields.push_back("FOLDER");
    Rows contacts = from("contacts.dat", tables::defineContacts, contactFields);
    contacts = withColumn(contacts, contactFields, "FOLDER", {1, 1, 1});
    EXPECT_EQ(
        appended(MainForm->ContactsTable, tables::defineContacts, contactFields, firstContact),
        contacts);
    EXPECT_EQ(MainForm->ContactsTable->recordCount(), 3) << "the view shows the new folder";
    EXPECT_EQ(MainForm->MainStatusBar->panelText(0), "Contacts: 3 rec.");
    EXPECT_TRUE(ContactsForm->ContactsDeleteContactButton->isEnabled());

    records::FolderTree *noteFolders = NotesForm->Folders;
    EXPECT_EQ(noteFolders->selectedNode()->parent(), noteFolders->root());
    EXPECT_EQ(records::nodePosition(noteFolders->selectedNode()), 1);
    const std::vector<const char *> noteFields = {"SUBJECT", "NOTE", "FOLDER"};
    EXPECT_EQ(appended(MainForm->NotesTable, tables::defineNotes, noteFields, 1),
              withColumn(from("notes.dat", tables::defineNotes, noteFields), noteFields, "FOLDER",
                         {1, 1}));

    // Groups take the ID of their first row appended; empty values stay empty.
    const Rows toDo =
        withColumn(from("ctodo.dat", tables::defineToDo, ToDoFields), ToDoFields, "REPID",
                   {firstToDo, firstToDo, QVariant(), firstToDo + 3, firstToDo + 3, QVariant()});
    EXPECT_EQ(appended(MainForm->CalendarToDoTable, tables::defineToDo, ToDoFields, firstToDo),
              toDo);
    const Rows schedule = withColumn(
        from("csched.dat", tables::defineSchedule, ScheduleFields), ScheduleFields, "REPID",
        {firstSchedule, firstSchedule, firstSchedule + 2, firstSchedule + 2, QVariant()});
    EXPECT_EQ(appended(MainForm->CalendarScheduleTable, tables::defineSchedule, ScheduleFields,
                       firstSchedule),
              schedule);
    EXPECT_EQ(appended(MainForm->CallsTable, tables::defineCalls, CallFields, 1),
              from("calls.dat", tables::defineCalls, CallFields));
    // A mail row without a state is an outgoing one, as any row posted without one.
    EXPECT_EQ(appended(MainForm->MailTable, tables::defineMail, MailFields, 1),
              withColumn(from("mail.dat", tables::defineMail, MailFields), MailFields, "STATE",
                         {0, 1, 2, 3, 1}));

    // Deleting the live group leaves the imported group that had the same number.
    CalendarForm->SelectorCalendar->setSelectedDate(Today.addDays(-10));
    ClientDataSet *live = MainForm->CalendarScheduleTable;
    ASSERT_TRUE(live->locate("SUBJECT", "live g a"));
    boxes.answer({platform::ui::IDYES});
    user.then([](QDialog *) {
        CalendarRepDelForm->CRDFAllRadioButton->setChecked(true);
        CalendarRepDelForm->CRDFOKButton->click();
    });
    CalendarForm->CalendarScheduleDeleteButton->click();
    boxes.clear();
    const Rows left = rowsOf(*live, {"SUBJECT"});
    EXPECT_EQ(std::count(left.begin(), left.end(), std::vector<QVariant>{QByteArray("g2 a")}), 1);
    EXPECT_EQ(std::count(left.begin(), left.end(), std::vector<QVariant>{QByteArray("live g a")}),
              0);

    // Nothing of the source changed, nothing of the live folder written, nothing announced.
    for (const auto &[name, bytes] : sourceFiles)
        EXPECT_EQ(testsupport::readFile(source.filePath(name)), bytes) << name.toStdString();
    EXPECT_EQ(testsupport::readFile(base.dataPath("contacts.dat")), liveContacts);
    EXPECT_EQ(updatesHeard(*updates, MainForm->UpdateMessage, 1), 1) << "only the deletion's";
}

// A definition of the program's table with its fields changed by `change` (no indexes).
std::function<void(ClientDataSet &)>
foreign(Define define, const std::function<void(QList<platform::data::FieldDef> &)> &change)
{
    return [define, change](ClientDataSet &table) {
        ClientDataSet ours;
        define(ours);
        QList<platform::data::FieldDef> defs = ours.fieldDefs();
        change(defs);
        table.addFields(defs);
    };
}

qsizetype indexOf(const QList<platform::data::FieldDef> &defs, const char *name)
{
    for (qsizetype i = 0; i < defs.size(); ++i)
        if (defs[i].name == QLatin1String(name))
            return i;
    return -1;
}

// Sources of other definitions and damaged ones: a table whose fields do not fit, or whose file
// is no table, says its message and appends nothing; a wider string is cut, an extra field
// dropped. The messages come in the tables' order, one each, and the command goes on.
TEST_F(AddDataTest, ForeignAndDamagedSourcesSayTheirTablesMessageAndTheOthersArrive)
{
    using platform::data::FieldType;
    auto path = [&](const char *name) { return source.filePath(name); };
    writeTable(
        path("contacts.dat"),
        foreign(tables::defineContacts, [](auto &defs) { defs.removeAt(indexOf(defs, "URL")); }),
        [](ClientDataSet &t) {
            addRow(t, {{"NAME", QByteArray("no url")}});
        });
    writeTable(path("notes.dat"),
               foreign(tables::defineNotes,
                       [](auto &defs) {
                           std::reverse(defs.begin(), defs.end());
                           defs.insert(1, platform::data::FieldDef("EXTRA", FieldType::Integer));
                       }),
               [](ClientDataSet &t) {
                   addRow(t, {{"SUBJECT", QByteArray("extra")}, {"EXTRA", 5}});
               });
    const QByteArray wide = QByteArray(300, 'w') + QByteArray(300, 'x');
    writeTable(
        path("ctodo.dat"),
        foreign(tables::defineToDo, [](auto &defs) { defs[indexOf(defs, "SUBJECT")].size = 1000; }),
        [&](ClientDataSet &t) {
            addRow(t, {{"DATE", Today}, {"SUBJECT", wide}});
        });
    writeTable(path("csched.dat"),
               foreign(tables::defineSchedule,
                       [](auto &defs) {
                           defs[indexOf(defs, "TIME")].type = FieldType::String;
                           defs[indexOf(defs, "TIME")].size = 8;
                       }),
               [](ClientDataSet &t) {
                   addRow(t, {{"TIME", QByteArray("09:30")}});
               });
    writeTable(path("calls.dat"), tables::defineCalls, [](ClientDataSet &t) {
        for (int i = 0; i < 20; ++i)
            addRow(t, {{"AB", QByteArray("caller")}, {"DATE", Today}});
    });
    QByteArray calls = testsupport::readFile(path("calls.dat"));
    testsupport::writeFile(path("calls.dat"), calls.left(calls.size() * 2 / 3));
    testsupport::writeFile(path("mail.dat"), "This is a letter, not a table.\n");

    addAll(source.path());
    EXPECT_EQ(
        messages(),
        QStringList({"Contacts: unable to open data file", "Schedule: unable to open data file",
                     "Calls: unable to open data file", "Mail: unable to open data file"}));
    // The new contacts folder stays, empty and selected.
    EXPECT_EQ(records::nodePosition(contactFolders()->selectedNode()), 1);
    EXPECT_TRUE(MainForm->ContactsTable->isEmpty());
    EXPECT_EQ(rowsOf(*MainForm->CalendarToDoTable, {"SUBJECT"}), Rows({{wide.left(255)}}));
    EXPECT_EQ(rowsOf(*MainForm->NotesTable, {"SUBJECT"}), Rows({{QByteArray("extra")}}));
    for (ClientDataSet *table : {MainForm->ContactsTable, MainForm->CalendarScheduleTable,
                                 MainForm->CallsTable, MainForm->MailTable})
        EXPECT_EQ(table->totalRowCount(), 0) << table->objectName().toStdString();
}

// A folder with the contacts but no notes: the contacts arrive, the notes say their message, and
// the new notes folder stays, empty and selected.
TEST_F(AddDataTest, AMissingTableLeavesItsNewFolderEmpty)
{
    writeTable(source.filePath("contacts.dat"), tables::defineContacts, [](ClientDataSet &t) {
        addRow(t, {{"NAME", QByteArray("only contact")}});
    });
    addData(source.path(), {&TImportForm::ImpContactsCheckBox, &TImportForm::ImpNotesCheckBox});
    EXPECT_EQ(messages(), QStringList({"Notes: unable to open data file"}));
    EXPECT_EQ(MainForm->ContactsTable->recordCount(), 1);
    EXPECT_EQ(records::nodePosition(NotesForm->Folders->selectedNode()), 1);
    EXPECT_TRUE(MainForm->NotesTable->isEmpty());
    EXPECT_EQ(MainForm->NotesTable->totalRowCount(), 0);
}

// A row that fails between its append and its post is not left pending: the user's next post
// would store it half filled.
TEST_F(AddDataTest, ARowThatCannotBePostedIsDroppedAndTheRowsBeforeItStay)
{
    writeTable(source.filePath("contacts.dat"), tables::defineContacts, [](ClientDataSet &t) {
        for (int i = 1; i <= 5; ++i)
            addRow(t, {{"NAME", QByteArray::number(i)}});
    });
    ClientDataSet *contacts = MainForm->ContactsTable;
    const auto ownEvent = contacts->beforePost;
    int posts = 0;
    contacts->beforePost = [&](ClientDataSet *table) {
        ownEvent(table);
        if (++posts == 3)
            throw platform::data::DatabaseError("refused");
    };
    addData(source.path(), {&TImportForm::ImpContactsCheckBox});
    contacts->beforePost = ownEvent;
    EXPECT_EQ(messages(), QStringList({"Contacts: unable to open data file"}));
    EXPECT_EQ(contacts->state(), DataSetState::Browse);
    contacts->checkBrowseMode();
    EXPECT_EQ(rowsOf(*contacts, {"NAME"}), Rows({{QByteArray("1")}, {QByteArray("2")}}));
}

// The row the user is typing in the schedule is posted on the selected day before the imported
// rows keep their own.
TEST_F(AddDataTest, ATypedScheduleRowKeepsTheSelectedDay)
{
    writeTable(source.filePath("csched.dat"), tables::defineSchedule, [](ClientDataSet &t) {
        addRow(t, {{"DATE", Today.addYears(-1)}, {"SUBJECT", QByteArray("imported")}});
    });
    const QDate day = Today.addDays(3);
    CalendarForm->SelectorCalendar->setSelectedDate(day);
    ClientDataSet *schedule = MainForm->CalendarScheduleTable;
    schedule->append();
    schedule->fieldByName("SUBJECT")->setAsString("typed");
    addData(source.path(), {&TImportForm::ImpScheduleCheckBox});
    EXPECT_FALSE(CalendarForm->KeepDate);
    Rows rows = rowsOf(*schedule, {"SUBJECT", "DATE"});
    std::sort(rows.begin(), rows.end(),
              [](const auto &a, const auto &b) { return a[0].toByteArray() < b[0].toByteArray(); });
    EXPECT_EQ(rows,
              Rows({{QByteArray("imported"), Today.addYears(-1)}, {QByteArray("typed"), day}}));
}

// Without a folder picked every chosen table says its message and nothing is read, not even
// the tables of the working folder; the new contacts folder is made all the same.
TEST_F(AddDataTest, WithoutAFolderNothingIsReadAndEveryChosenTableSaysSo)
{
    writeTable(source.filePath("contacts.dat"), tables::defineContacts, [](ClientDataSet &t) {
        addRow(t, {{"NAME", QByteArray("here")}});
    });
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(source.path()));
    addData(QString(), {&TImportForm::ImpContactsCheckBox, &TImportForm::ImpCallsCheckBox});
    QDir::setCurrent(before);
    EXPECT_EQ(messages(), QStringList({"Contacts: unable to open data file",
                                       "Calls: unable to open data file"}));
    EXPECT_EQ(MainForm->ContactsTable->totalRowCount(), 0);
    EXPECT_EQ(records::nodePosition(contactFolders()->selectedNode()), 1);
}

// The new folder's caption reaches the folder file as its 8-bit bytes under any code page and
// reads back as the same folder.
TEST_F(AddDataTest, TheNewFolderIsStoredAsTheSameBytesUnderEveryCodePage)
{
    writeTable(source.filePath("contacts.dat"), tables::defineContacts);
    const int codePage = platform::os::codepage::ansiCodePage();
    for (int page : {1251, 1252}) {
        platform::os::codepage::setAnsiCodePage(page);
        addData(source.path(), {&TImportForm::ImpContactsCheckBox});
        restart();
        const QByteArray file = testsupport::readFile(base.dataPath("contacts.fld"));
        EXPECT_TRUE(file.endsWith("\t" + NewFolderBytes + "\r\n")) << page;
        const QTreeWidgetItem *root = contactFolders()->root();
        EXPECT_EQ(root->child(root->childCount() - 1)->text(0),
                  platform::os::codepage::toUnicode(NewFolderBytes));
    }
    platform::os::codepage::setAnsiCodePage(codePage);
    EXPECT_EQ(contactFolders()->root()->childCount(), 2);
}

} // namespace
