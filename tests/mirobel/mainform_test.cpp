// The main window in this process: start-up order and globals, the table events' field rules
// and command switching, the close sequence, the splash timer, the tray and the toggles. Real
// table files in a temporary base folder and a temporary registry file.
#include "mirobel/calcfrm.h"
#include "mirobel/createform.h"
#include "mirobel/main.h"
#include "mirobel/records/calendarchild.h"
#include "mirobel/records/callschild.h"
#include "mirobel/records/contchild.h"
#include "mirobel/records/contreport.h"
#include "mirobel/records/mailchild.h"
#include "mirobel/records/noteschild.h"
#include "mirobel/records/schedreport.h"
#include "mirobel/records/todoreport.h"
#include "mirobel/splash.h"
#include "mirobel/startup.h"
#include "mirobel/statusbar.h"
#include "mirobel/tables.h"
#include "mirobel/tzfrm.h"
#include "platform/data/clientdataset.h"
#include "platform/os/broadcast.h"
#include "platform/richtext/richedit.h"
#include "platform/richtext/ruler.h"
#include "platform/ui/application.h"
#include "platform/ui/systemtray.h"
#include "platform/ui/trayicon.h"
#include "tests/mirobel/mirobelfixture.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/tempfolders.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace mirobel;
using namespace mirobeltest;
using platform::data::ClientDataSet;

namespace {

// Each test has its own temporary registry file and base folder. SetUp resets the settings key to
// its defaults, stages the table files and points Path at them. TearDown frees the windows, even
// when an assertion ended the test early.
class MainFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TSettings defaults;
        readSettingsKey(defaults, {}); // the key as the first start leaves it
        // Table files are staged before Path is written, so the windows find them when start runs.
        stageTables(base.path());
        // Written after the defaults, which would otherwise leave Path unset.
        writeSettings([&](platform::registry::Registry &r) { r.writeString("Path", base.path()); });
    }
    void TearDown() override { freeWindows(); }

    // A fatal failure here returns from start only. The assertion still marks the test failed.
    void start(bool splash = false) { ASSERT_NO_THROW(createWindows(splash)); }

    // Full path of a table file in the temporary base folder.
    QString data(const char *name) const { return tables::dataFilePath(base.path(), name); }

    // Appends a row, lets `fill` write fields and posts it.
    template <typename Fill> void appendRow(ClientDataSet *table, Fill &&fill)
    {
        table->append();
        fill(table);
        table->post();
    }

    // A field of the row whose `key` field holds `marker`, whatever the cursor did.
    static platform::data::Field *rowField(ClientDataSet *table, const char *key,
                                           const QString &marker, const char *field)
    {
        // locate moves the cursor. A miss is reported with its marker, and the field then returns
        // belongs to the row the cursor stayed on.
        EXPECT_TRUE(table->locate(QLatin1String(key), marker)) << marker.toStdString();
        return table->fieldByName(QLatin1String(field));
    }

    // The registry is declared first, so it is built before the base folder and the box recorder.
    testsupport::TempRegistry registryFile;
    testsupport::TempBaseFolder base;
    // Records message boxes instead of showing them. Tests check that it stays empty or that it
    // holds one box.
    testsupport::MessageBoxRecorder boxes;
};

TEST_F(MainFormTest, StartCreatesTheTenWindowsInOrderWithTheRecordWindowsInTheFrame)
{
    start();
    // The windows in the order the test name says start creates them.
    const QWidget *windows[] = {MainForm,        ReportForm,  calcForm,  CSchedreportForm,
                                cToDoreportForm, MailForm,    CallsForm, CalendarForm,
                                NotesForm,       ContactsForm};
    for (const QWidget *window : windows)
        ASSERT_NE(window, nullptr);
    EXPECT_EQ(MainForm->windowTitle(), "Mirobel");
    EXPECT_TRUE(MainForm->isVisible());
    // The report and calculator windows are built but not shown.
    for (const QWidget *hidden :
         {static_cast<QWidget *>(ReportForm), static_cast<QWidget *>(calcForm),
          static_cast<QWidget *>(CSchedreportForm), static_cast<QWidget *>(cToDoreportForm)})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();

    QStringList order;
    // The MDI child order is the order the record windows were added to the frame.
    for (const QMdiSubWindow *child : MainForm->MainMdiArea->subWindowList())
        order << child->widget()->objectName();
    EXPECT_EQ(order,
              QStringList({"MailForm", "CallsForm", "CalendarForm", "NotesForm", "ContactsForm"}));
    EXPECT_EQ(MainForm->Path, base.path());
    // The default indexes from the reset settings key.
    EXPECT_EQ(MainForm->ContactsTable->indexName(), "INDEX_NAME");
    EXPECT_EQ(MainForm->CallsTable->indexName(), "INDEX_TIME");
    EXPECT_EQ(MainForm->UpdateMessage, platform::os::registerWindowMessage("MRL_UPNOTIFY"));
    EXPECT_FLOAT_EQ(MainForm->RulerScale, 1.3333334f);
    // The characters a phone field and an index field accept.
    EXPECT_EQ(MainForm->ContactsTable->fieldByName("H_PHONE2")->validChars(), "0123456789()-");
    EXPECT_EQ(MainForm->ContactsTable->fieldByName("C_INDEX")->validChars(), "0123456789");
}

TEST_F(MainFormTest, TablesReadWhileTheOtherWindowsAreBuiltAreInTheirWindowsInTheirOrder)
{
    {
        ClientDataSet stored;
        tables::defineNotes(stored);
        stored.open();
        // Written out of order, so the loaded table's order can only come from the index.
        for (const char *subject : {"second", "first"})
            appendRow(&stored, [&](ClientDataSet *t) {
                t->fieldByName("SUBJECT")->setAsString(QLatin1String(subject));
            });
        stored.saveToFile(data("notes.dat"));
    }
    {
        ClientDataSet stored;
        tables::defineContacts(stored);
        stored.open();
        // Unsorted names, so the grid order proves INDEX_NAME is applied before the first paint.
        for (const char *name : {"Mike", "Anna", "Zoe"})
            appendRow(&stored, [&](ClientDataSet *t) {
                t->fieldByName("NAME")->setAsString(QLatin1String(name));
                t->fieldByName("FOLDER")->setAsInteger(0);
            });
        stored.saveToFile(data("contacts.dat"));
    }
    start();
    ClientDataSet *contacts = MainForm->ContactsTable;
    ASSERT_TRUE(contacts->active());
    EXPECT_EQ(contacts->totalRowCount(), 3);
    EXPECT_EQ(contacts->indexName(), "INDEX_NAME");
    // The grid as its first paint shows it.
    const QAbstractItemModel *grid = ContactsForm->ContactsDBGrid->model();
    // Only the three names are kept, row by row, so the list is their display order: Anna, Mike,
    // Zoe.
    QStringList shown;
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int column = 0; column < grid->columnCount(); ++column) {
            const QString text = grid->index(row, column).data().toString();
            if (QStringList({"Anna", "Mike", "Zoe"}).contains(text))
                shown << text;
        }
    EXPECT_EQ(shown, QStringList({"Anna", "Mike", "Zoe"}));

    ClientDataSet *notes = MainForm->NotesTable;
    ASSERT_TRUE(notes->active());
    EXPECT_EQ(notes->totalRowCount(), 2);
    EXPECT_EQ(notes->indexName(), "INDEX_SUBJECT");
}

struct Probe : QObject
{
    // Starts neither null nor a real object's address, so only a constructor run can set it to
    // made.
    static inline Probe *seen = reinterpret_cast<Probe *>(1);
    explicit Probe(bool fail)
    {
        seen = ProbeGlobal; // what the global held while the constructor body ran
        if (fail)
            throw std::runtime_error("failed");
    }
    // The global that createForm fills in.
    static inline Probe *ProbeGlobal = nullptr;
};

TEST(CreateForm, GlobalIsSetBeforeTheConstructorBodyAndNulledWhenItThrows)
{
    // The last argument reaches the constructor as fail, as the throwing call below shows.
    Probe *made = createForm(Probe::ProbeGlobal, false);
    EXPECT_EQ(Probe::seen, made);
    EXPECT_EQ(Probe::ProbeGlobal, made);
    // freeForm deletes the form and leaves its global null.
    freeForm(Probe::ProbeGlobal);
    EXPECT_EQ(Probe::ProbeGlobal, nullptr);

    EXPECT_THROW(createForm(Probe::ProbeGlobal, true), std::runtime_error);
    // If the global were filled only after the constructor, seen would be null here, because
    // freeForm left it null. Non-null means the global was set before the body threw.
    EXPECT_NE(Probe::seen, nullptr);
    // After the throw, the global is null again and names no deleted object.
    EXPECT_EQ(Probe::ProbeGlobal, nullptr);
}

TEST_F(MainFormTest, FolderIsStampedFromTheSelectedNodeUnlessRootOrKeepFolder)
{
    QFile file(data("contacts.fld"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A tab-indented tree with CRLF line ends. In pre-order, All is 0, Friends 1, Old 2 and Work
    // 3. The checks below expect Work's rows to get 3 and Old's rows to get 2.
    file.write("All\r\n\tFriends\r\n\t\tOld\r\n\tWork\r\n");
    file.close();
    start();
    ClientDataSet *contacts = MainForm->ContactsTable;
    QTreeWidget *tree = ContactsForm->ContTree;
    auto folderOf = [&](const char *name) { return rowField(contacts, "NAME", name, "FOLDER"); };
    // Locates by name, edits and posts, so the before-post stamping runs on an existing row.
    auto editRow = [&](const char *name, std::function<void()> change = {}) {
        ASSERT_TRUE(contacts->locate("NAME", name));
        contacts->edit();
        if (change)
            change();
        contacts->post();
    };

    // "All" selected: a new contact has no folder.
    appendRow(contacts, [](ClientDataSet *t) { t->fieldByName("NAME")->setAsString("A"); });
    // With the root selected, no folder is written.
    EXPECT_TRUE(folderOf("A")->isNull());

    // "Work" is the fourth node in pre-order, below "Friends" and its child.
    QTreeWidgetItem *work = tree->topLevelItem(0)->child(1);
    ASSERT_EQ(work->text(0), "Work");
    tree->setCurrentItem(work);
    appendRow(contacts, [](ClientDataSet *t) { t->fieldByName("NAME")->setAsString("B"); });
    EXPECT_EQ(folderOf("B")->asInteger(), 3);

    // Editing under the root leaves a row's folder as it was.
    tree->setCurrentItem(tree->topLevelItem(0));
    editRow("B"); // under "All" it keeps its folder
    EXPECT_EQ(folderOf("B")->asInteger(), 3);
    editRow("A");
    // A itself never got a folder, and editing it under the root gives it none.
    EXPECT_TRUE(folderOf("A")->isNull());

    tree->setCurrentItem(tree->topLevelItem(0)->child(0)->child(0)); // "Old", position 2
    MainForm->KeepContactsFolder = true; // the move command writes its own folder
    appendRow(contacts, [](ClientDataSet *t) {
        t->fieldByName("NAME")->setAsString("C");
        // The row sets folder 1 while Old, position 2, is selected.
        t->fieldByName("FOLDER")->setAsInteger(1);
    });
    MainForm->KeepContactsFolder = false;
    tree->setCurrentItem(tree->topLevelItem(0));
    // KeepContactsFolder kept folder 1, not Old's 2.
    EXPECT_EQ(folderOf("C")->asInteger(), 1);
    tree->setCurrentItem(tree->topLevelItem(0)->child(0)->child(0));
    appendRow(contacts, [](ClientDataSet *t) { t->fieldByName("NAME")->setAsString("D"); });
    // With the flag cleared again, the selected node's position is stamped.
    EXPECT_EQ(folderOf("D")->asInteger(), 2);

    // The notes table follows its own tree the same way; no selected node stamps nothing.
    NotesForm->NotesTree->setCurrentItem(nullptr);
    appendRow(MainForm->NotesTable,
              [](ClientDataSet *t) { t->fieldByName("SUBJECT")->setAsString("n"); });
    EXPECT_TRUE(rowField(MainForm->NotesTable, "SUBJECT", "n", "FOLDER")->isNull());
}

TEST_F(MainFormTest, CalendarRowsAreStampedWithTheSelectedDayUnlessKeepDate)
{
    start();
    // Two different days, so the stamped date and the row's own date can be told apart.
    const QDate day(2026, 3, 14), own(2020, 1, 2);
    CalendarForm->SelectorCalendar->setSelectedDate(day);
    // The to-do table and the schedule table follow the same rule.
    for (ClientDataSet *table : {MainForm->CalendarToDoTable, MainForm->CalendarScheduleTable}) {
        SCOPED_TRACE(table->objectName().toStdString());
        auto add = [&](const char *subject) {
            appendRow(table, [&](ClientDataSet *t) {
                t->fieldByName("SUBJECT")->setAsString(subject);
                t->fieldByName("DATE")->setAsDate(own);
            });
        };
        add("stamped");
        CalendarForm->KeepDate = true;
        add("kept");
        CalendarForm->KeepDate = false;
        // The own date was overwritten by the date selected in the calendar.
        EXPECT_EQ(rowField(table, "SUBJECT", "stamped", "DATE")->asDate(), day);
        table->setFiltered(false); // the kept row lies on another day
        EXPECT_EQ(rowField(table, "SUBJECT", "kept", "DATE")->asDate(), own);
    }
}

TEST_F(MainFormTest, MailRowWithoutStateGoesToOutcomingButStateZeroStays)
{
    start();
    ClientDataSet *mail = MainForm->MailTable;
    // The "none" row leaves STATE null.
    appendRow(mail, [](ClientDataSet *t) { t->fieldByName("SUBJECT")->setAsString("none"); });
    appendRow(mail, [](ClientDataSet *t) {
        t->fieldByName("SUBJECT")->setAsString("zero");
        t->fieldByName("STATE")->setAsInteger(0);
    });
    // A null STATE becomes 1 on posting.
    EXPECT_EQ(rowField(mail, "SUBJECT", "none", "STATE")->asInteger(), 1);
    mail->setFilter(QString()); // the Mail window shows the Outcoming folder only
    auto *zero = rowField(mail, "SUBJECT", "zero", "STATE");
    // An explicit 0 is kept and not treated as empty.
    EXPECT_FALSE(zero->isNull());
    EXPECT_EQ(zero->asInteger(), 0);
}

TEST_F(MainFormTest, InsertsEnableTheRecordCommandsAndWriteTheCount)
{
    start();
    // One posted contact, then a second insert left pending, so the count reads 1. The pending row
    // is not counted.
    appendRow(MainForm->ContactsTable, [](ClientDataSet *) {});
    MainForm->ContactsTable->append();
    for (QObject *control : std::initializer_list<QObject *>{
             ContactsForm->ContactsDeleteContactButton, ContactsForm->ContactsReportButton,
             ContactsForm->ContactsCreateBookmarkButton, ContactsForm->ContactsGridDeleteItem,
             MainForm->MMDeleteContactItem, MainForm->MMPrintContactItem,
             MainForm->MMCCreateBookmarkItem})
        EXPECT_TRUE(control->property("enabled").toBool()) << control->objectName().toStdString();
    // The row count goes to panel 0, prefixed with the table's name.
    EXPECT_EQ(MainForm->MainStatusBar->panelText(0), "Contacts: 1 rec.");
    // Cancel drops the pending insert before the next table is tried.
    MainForm->ContactsTable->cancel();

    MainForm->NotesTable->append();
    // A pending insert enables the commands even with zero stored rows.
    EXPECT_EQ(MainForm->MainStatusBar->panelText(0), "Notes: 0 rec.");
    EXPECT_TRUE(MainForm->MMDeleteNote->isEnabled());
    EXPECT_TRUE(NotesForm->NotesCreateBookmarkButton->isEnabled());
    MainForm->NotesTable->cancel();

    // Disabled before any schedule row exists.
    EXPECT_FALSE(MainForm->MMNotifySchedule->isEnabled());
    MainForm->CalendarScheduleTable->append();
    EXPECT_TRUE(MainForm->MMNotifySchedule->isEnabled());
    EXPECT_TRUE(CalendarForm->CalendarScheduleNotifyButton->isEnabled());
    EXPECT_FALSE(MainForm->MMPriorToDo->isEnabled());
    MainForm->CalendarToDoTable->append();
    EXPECT_TRUE(MainForm->MMPriorToDo->isEnabled());
    EXPECT_TRUE(CalendarForm->CalendarToDoGridDeleteItem->isEnabled());
}

TEST_F(MainFormTest, ScrollingToARecurringRowDisablesRecurring)
{
    start();
    ClientDataSet *schedule = MainForm->CalendarScheduleTable;
    appendRow(schedule, [](ClientDataSet *t) { t->fieldByName("REP")->setAsBoolean(true); });
    // REP left null counts as not recurring and enables the command.
    appendRow(schedule, [](ClientDataSet *) {}); // REP empty
    appendRow(schedule, [](ClientDataSet *t) { t->fieldByName("REP")->setAsBoolean(false); });
    struct Case
    {
        int recNo;
        bool enabled;
    };
    schedule->setIndexName(""); // stored order
    // Row 1 comes back after row 2, so the command is disabled again on scrolling and not only at
    // start.
    for (const Case c : {Case{1, false}, Case{2, true}, Case{1, false}, Case{3, true}}) {
        schedule->setRecNo(c.recNo);
        EXPECT_EQ(CalendarForm->CalendarScheduleRepButton->isEnabled(), c.enabled) << c.recNo;
        EXPECT_EQ(MainForm->MMRepSchedule->isEnabled(), c.enabled) << c.recNo;
    }
}

TEST_F(MainFormTest, ADayWithoutCallsLocksTheNoteEditor)
{
    start();
    ClientDataSet *calls = MainForm->CallsTable;
    appendRow(calls, [](ClientDataSet *t) {
        // On the selected day, so the row falls on the day the window shows.
        t->fieldByName("DATE")->setAsDate(CallsForm->CallsSelector->selectedDate());
        t->fieldByName("NUMBER")->setAsString("123");
    });
    calls->first();
    EXPECT_FALSE(CallsForm->CallsDialerNoteMemo->isReadOnly());
    EXPECT_FALSE(CallsForm->CallsToolBar->isHidden());
    // The only row has number 123, so the filter leaves the day empty.
    calls->setFilter("NUMBER='999'");
    calls->first();
    // With no call, the note editor is read-only and its toolbar and ruler are hidden.
    EXPECT_TRUE(CallsForm->CallsDialerNoteMemo->isReadOnly());
    EXPECT_TRUE(CallsForm->CallsToolBar->isHidden());
    EXPECT_TRUE(CallsForm->CallsRuler->isHidden());
}

TEST_F(MainFormTest, MailEventsKeepTheMailCommandsInStep)
{
    start();
    // Disabled while the mail table is empty.
    EXPECT_FALSE(MainForm->MMDeleteMailItem->isEnabled());
    appendRow(MainForm->MailTable, [](ClientDataSet *) {});
    EXPECT_TRUE(MainForm->MMDeleteMailItem->isEnabled());
    EXPECT_TRUE(MailForm->MailClipButton->isEnabled());
    // The new row is in the Outcoming folder, whose memo can be edited.
    EXPECT_FALSE(MailForm->MailDBMemo->isReadOnly()); // Outcoming is editable
}

TEST_F(MainFormTest, TableEventsDuringStartUpFindNoWindowAndDoNothing)
{
    // A stored recurring schedule row and a call: loading them fires the after-scroll events
    // while no record window exists yet.
    start();
    MainForm->CalendarScheduleTable->append();
    MainForm->CalendarScheduleTable->fieldByName("REP")->setAsBoolean(true);
    MainForm->CalendarScheduleTable->post();
    appendRow(MainForm->CallsTable, [](ClientDataSet *) {});
    // The close saves both rows, so the second start loads them.
    MainForm->close();
    freeWindows();
    // Boxes from the first session are discarded, so only the second start is checked.
    boxes.clear();
    start();
    // The stored recurring row was loaded and no box appeared.
    EXPECT_EQ(MainForm->CalendarScheduleTable->recordCount(), 1);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MainFormTest, CloseWritesTablesFolderFilesBroadcastAndSettings)
{
    start();
    appendRow(MainForm->ContactsTable,
              [](ClientDataSet *t) { t->fieldByName("NAME")->setAsString("Ann"); });
    appendRow(MainForm->ContactsTable,
              [](ClientDataSet *t) { t->fieldByName("NAME")->setAsString("Bob"); });
    MainForm->ContactsTable->first();
    // first() under INDEX_NAME is Ann, so Bob is the row that stays.
    MainForm->ContactsTable->remove();
    MainForm->NotesTable->append(); // a pending insert is posted by the close
    MainForm->NotesTable->fieldByName("SUBJECT")->setAsString("pending");
    MainForm->CallsTable->append(); // so is one where nothing was typed yet
    // A new folder under the root, which the close must write to the folder file.
    ContactsForm->ContTree->topLevelItem(0)->addChild(new QTreeWidgetItem({"New folder"}));
    MainForm->SSIndex = "INDEX_DATEDESC";

    EXPECT_TRUE(MainForm->close());
    EXPECT_TRUE(boxes.boxes().empty());
    // Every table in tables::all() is checked for the same leading bytes, whether this test
    // touched it or not.
    for (const auto &table : tables::all())
        EXPECT_TRUE(readFile(data(table.fileName)).startsWith("\x96\x19\xE0\xBD"))
            << table.fileName;
    // The folder files did not exist in the staged folder. The close writes both, with the new
    // folder tab-indented under All.
    EXPECT_EQ(readFile(data("contacts.fld")), "All\r\n\tNew folder\r\n");
    EXPECT_EQ(readFile(data("notes.fld")), "All\r\n");
    // Checked in the registry file's text form.
    EXPECT_TRUE(registryFile.contents().contains("\"SSIndex\"=\"INDEX_DATEDESC\""));

    ClientDataSet contacts;
    tables::defineContacts(contacts);
    contacts.loadFromFile(data("contacts.dat"));
    EXPECT_EQ(contacts.recordCount(), 1);
    // The stored counter reads 3 although only one row remains.
    EXPECT_EQ(contacts.autoIncValue(), 3);
    // The saved file holds no pending change log.
    EXPECT_EQ(contacts.changeCount(), 0);
    ClientDataSet notes;
    tables::defineNotes(notes);
    notes.loadFromFile(data("notes.dat"));
    ASSERT_EQ(notes.recordCount(), 1);
    EXPECT_EQ(notes.fieldByName("SUBJECT")->asString(), "pending");
    ClientDataSet calls;
    tables::defineCalls(calls);
    calls.loadFromFile(data("calls.dat"));
    // The empty pending calls insert was posted and saved as a row.
    EXPECT_EQ(calls.recordCount(), 1);
}

TEST_F(MainFormTest, ATableThatCannotBeWrittenStopsNoOtherSaveAndShowsOneBox)
{
    start();
    for (ClientDataSet *table :
         {MainForm->ContactsTable, MainForm->NotesTable, MainForm->CallsTable, MainForm->MailTable})
        appendRow(table, [](ClientDataSet *) {});
    // The contacts file cannot be created: its name is taken by a folder.
    ASSERT_TRUE(QFile::remove(data("contacts.dat")));
    ASSERT_TRUE(QDir().mkpath(data("contacts.dat/inside")));

    // The failed save does not stop the close.
    EXPECT_TRUE(MainForm->close());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.single().text, "Unable to save data");
    EXPECT_EQ(boxes.single().title, "Mirobel");
    EXPECT_EQ(boxes.single().icon, platform::ui::MessageIcon::Stop);
    // The folder in the way is left untouched.
    EXPECT_TRUE(QFileInfo(data("contacts.dat/inside")).isDir());
    for (const char *name : {"notes.dat", "calls.dat", "mail.dat"}) {
        ClientDataSet table;
        table.loadFromFile(data(name));
        // The tables saved after the failed one still hold their row.
        EXPECT_EQ(table.recordCount(), 1) << name; // later tables are still saved
    }
    EXPECT_TRUE(QFile::exists(data("contacts.fld")));
    EXPECT_TRUE(QFile::exists(data("notes.fld")));
    // The settings are still written.
    EXPECT_TRUE(registryFile.contents().contains("\"CWinState\""));
}

TEST_F(MainFormTest, StartUpFailuresEndWithTheLibraryTextAndWriteNothing)
{
    struct Case
    {
        const char *what;
        // Spoils the freshly staged folder or settings for this case.
        std::function<void()> spoil;
        // The exception text start-up is expected to end with.
        QString message;
        // The notes and contacts tables are read while the windows before theirs are built:
        // when they alone fail, the windows made before stay until freeWindows.
        bool windowsMade = false;
    };
    // Where several tables are missing, only the first in loading order is named: contacts before
    // notes, notes before mail, and to-do before mail.
    const Case cases[] = {
        {"missing mail table", [&] { QFile::remove(data("mail.dat")); },
         "Cannot open file " + data("mail.dat")},
        {"missing mail and to-do tables: the first in the loading order is named",
         [&] {
             QFile::remove(data("mail.dat"));
             QFile::remove(data("ctodo.dat"));
         },
         "Cannot open file " + data("ctodo.dat")},
        {"missing contacts table", [&] { QFile::remove(data("contacts.dat")); },
         "Cannot open file " + data("contacts.dat"), true},
        {"missing notes table", [&] { QFile::remove(data("notes.dat")); },
         "Cannot open file " + data("notes.dat"), true},
        {"missing notes and mail tables: the notes table, first in the loading order",
         [&] {
             QFile::remove(data("notes.dat"));
             QFile::remove(data("mail.dat"));
         },
         "Cannot open file " + data("notes.dat")},
        {"missing notes and contacts tables: the contacts table, first in the loading order",
         [&] {
             QFile::remove(data("notes.dat"));
             QFile::remove(data("contacts.dat"));
         },
         "Cannot open file " + data("contacts.dat"), true},
        {"unknown index",
         [&] {
             // An index name the contacts table does not have.
             writeSettings(
                 [](platform::registry::Registry &r) { r.writeString("CSIndex", "INDEX_X"); });
         },
         "ContactsTable: Index 'INDEX_X' not found"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case restages the tables and Path, undoing the previous case's damage.
        stageTables(base.path());
        writeSettings([&](platform::registry::Registry &r) { r.writeString("Path", base.path()); });
        c.spoil();
        // Snapshots taken after the spoil, so only writes made by start-up itself would differ.
        const QByteArray settingsBefore = registryFile.contents();
        const QByteArray contactsBefore = readFile(data("contacts.dat"));
        try {
            createWindows(false);
            // Reached only if createWindows did not throw.
            ADD_FAILURE() << "start-up went on";
        } catch (const std::exception &error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), c.message);
        }
        // The main and calendar windows are left only when the contacts or notes table failed. The
        // contacts window is never made.
        EXPECT_EQ(MainForm != nullptr, c.windowsMade);
        EXPECT_EQ(CalendarForm != nullptr, c.windowsMade);
        EXPECT_EQ(ContactsForm, nullptr);
        // Frees any partly built windows before the next case.
        freeWindows();
        EXPECT_EQ(registryFile.contents(), settingsBefore);
        // Start-up wrote no folder file, and the contacts data is unchanged.
        EXPECT_FALSE(QFile::exists(data("contacts.fld")));
        EXPECT_EQ(readFile(data("contacts.dat")), contactsBefore);
    }
}

TEST_F(MainFormTest, SplashIsFreedAtTheFirstTickAndNotShownWhenSwitchedOff)
{
    // readSplash gives true from the reset defaults, so the splash is built.
    start(readSplash());
    ASSERT_NE(SplashForm, nullptr);
    EXPECT_TRUE(MainForm->SplashTimer->isActive());
    MainForm->Splash = false; // switched off within the first second: still freed
    // Calls the timer slot directly instead of waiting for the tick.
    MainForm->SplashTimerTimer();
    EXPECT_EQ(SplashForm, nullptr);
    EXPECT_FALSE(MainForm->SplashTimer->isActive());
    freeWindows();

    // With Splash stored as off, no splash form is built and the timer is never started.
    writeSettings([](platform::registry::Registry &r) { r.writeBool("Splash", false); });
    EXPECT_FALSE(readSplash());
    start(readSplash());
    EXPECT_EQ(SplashForm, nullptr);
    EXPECT_FALSE(MainForm->SplashTimer->isActive());
}

TEST_F(MainFormTest, TogglesInvertTheirSettingAndStoreItAtOnce)
{
    start();
    EXPECT_TRUE(MainForm->MMSplashPropItem->isChecked());
    // The toggle flips the field and the menu check, and writes the setting at once, as readSplash
    // shows.
    MainForm->MMSplashPropItem->trigger();
    EXPECT_FALSE(MainForm->Splash);
    EXPECT_FALSE(MainForm->MMSplashPropItem->isChecked());
    EXPECT_FALSE(readSplash());
    MainForm->MMTrayPropItem->trigger();
    EXPECT_TRUE(MainForm->MinimizeToTray);
    EXPECT_TRUE(MainForm->MMTrayPropItem->isChecked());
    // The toggle is stored at once, without a close.
    EXPECT_TRUE(registryFile.contents().contains("\"MinimizeToTray\"=dword:00000001"));
}

TEST_F(MainFormTest, MinimiseToTrayKeepsTheWindowWhenThereIsNoNotificationArea)
{
    start();
    MainForm->MinimizeToTray = true;
    MainForm->AppMinimize();
    // Where the desktop has no notification area, the window stays visible. Where it has one, the
    // window hides.
    EXPECT_EQ(MainForm->isVisible(), !QSystemTrayIcon::isSystemTrayAvailable());
    // Either way, the window is visible or the icon is active.
    EXPECT_TRUE(MainForm->isVisible() || MainForm->MrlTrayIcon->active());
    // The double click restores the window and removes the icon.
    MainForm->MrlTrayIconDblClick();
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_FALSE(MainForm->MrlTrayIcon->active());
}

TEST_F(MainFormTest, OnlyTheMainWindowsOwnMinimisingHidesItInTheTray)
{
    start();
    // Makes the tray check report true for this test and restores the previous check when the
    // object goes out of scope.
    struct TrayShown
    {
        platform::ui::SystemTrayCheck before =
            platform::ui::setSystemTrayCheck([] { return true; });
        ~TrayShown() { platform::ui::setSystemTrayCheck(before); }
    } tray;
    MainForm->MinimizeToTray = true;
    // The calculator and time zone windows are minimised in turn. Neither may send the main window
    // to the tray.
    calcForm->show();
    MainForm->MMTZItemClick();
    ASSERT_NE(TZForm, nullptr);
    for (QWidget *other : {static_cast<QWidget *>(calcForm), static_cast<QWidget *>(TZForm)}) {
        SCOPED_TRACE(other->objectName().toStdString());
        other->setWindowState(Qt::WindowMinimized); // as the desktop minimises it
        EXPECT_TRUE(MainForm->isVisible());
        EXPECT_FALSE(MainForm->MrlTrayIcon->active());
    }

    // Minimising adds to the current state, as the desktop does.
    MainForm->setWindowState(MainForm->windowState() | Qt::WindowMinimized);
    EXPECT_FALSE(MainForm->isVisible());
    EXPECT_TRUE(MainForm->MrlTrayIcon->active());
    // Only a double click on the icon opens the window; a single click does nothing.
    auto *icon = MainForm->MrlTrayIcon->findChild<QSystemTrayIcon *>();
    ASSERT_NE(icon, nullptr);
    // Trigger is a single click.
    emit icon->activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(MainForm->isVisible());
    emit icon->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_FALSE(MainForm->MrlTrayIcon->active());
}

TEST_F(MainFormTest, OpenFromTheTrayRestoresTheStateTheWindowWasMinimisedFrom)
{
    start();
    // A maximised window and a normal one each come back in their own state.
    for (const Qt::WindowState before : {Qt::WindowMaximized, Qt::WindowNoState}) {
        MainForm->setWindowState(before);
        // As minimised to the tray: the state keeps what the window was before.
        MainForm->setWindowState(MainForm->windowState() | Qt::WindowMinimized);
        // Hides the window as the tray minimise does.
        MainForm->hide();
        MainForm->MrlTrayIconDblClick();
        EXPECT_TRUE(MainForm->isVisible());
        EXPECT_FALSE(MainForm->isMinimized());
        EXPECT_EQ(MainForm->isMaximized(), before == Qt::WindowMaximized);
    }
}

TEST_F(MainFormTest, TrayExitWhileHiddenRunsTheWholeClose)
{
    start();
    appendRow(MainForm->CalendarToDoTable, [](ClientDataSet *) {});
    MainForm->hide(); // as minimised to the tray
    // The tray's exit item runs the full close even though the window is hidden.
    MainForm->TrayMCloseItem->trigger();
    EXPECT_FALSE(MainForm->MrlTrayIcon->active());
    ClientDataSet toDo;
    tables::defineToDo(toDo);
    toDo.loadFromFile(data("ctodo.dat"));
    EXPECT_EQ(toDo.recordCount(), 1);
    EXPECT_EQ(readFile(data("notes.fld")), "All\r\n");
    // The close wrote the to-do row, the notes folder file and the calendar window's state.
    EXPECT_TRUE(registryFile.contents().contains("\"CldWinState\""));
    // The close runs once, however many roads lead to it.
    QFile::remove(data("notes.fld"));
    EXPECT_TRUE(MainForm->closeSequence());
    EXPECT_FALSE(QFile::exists(data("notes.fld")));
}

TEST_F(MainFormTest, SessionSavesWriteEverythingAndLeaveLaterClosesTheirWholeSequence)
{
    start();
    auto subjectsInFile = [&] {
        ClientDataSet notes;
        tables::defineNotes(notes);
        notes.loadFromFile(data("notes.dat"));
        QStringList subjects;
        for (int row = 0; row < notes.recordCount(); ++row)
            subjects << notes.valueAt(row, notes.fieldByName("SUBJECT")->index()).toString();
        // Sorted, so the check does not depend on the order rows are stored in the file.
        subjects.sort();
        return subjects;
    };
    auto addNote = [&](const QString &subject) {
        appendRow(MainForm->NotesTable,
                  [&](ClientDataSet *t) { t->fieldByName("SUBJECT")->setAsString(subject); });
    };

    addNote("1 before the logout");
    // The session save writes the data and settings and leaves the window open.
    saveForSession();
    EXPECT_EQ(subjectsInFile(), QStringList({"1 before the logout"}));
    EXPECT_TRUE(registryFile.contents().contains("\"CWinState\""));
    EXPECT_TRUE(MainForm->isVisible()) << "the program goes on";

    // The logout was cancelled and the work goes on: a second save, then the close, each
    // write what changed since.
    addNote("2 after the cancelled logout");
    MainForm->SSIndex = "INDEX_TIMEDESC";
    saveForSession();
    EXPECT_EQ(subjectsInFile(),
              QStringList({"1 before the logout", "2 after the cancelled logout"}));
    EXPECT_TRUE(registryFile.contents().contains("\"SSIndex\"=\"INDEX_TIMEDESC\""));
    addNote("3 before the exit");
    // Removed so the file's reappearance shows the close ran its whole sequence after the session
    // saves.
    QFile::remove(data("notes.fld"));
    EXPECT_TRUE(MainForm->close());
    // The row added after the second save reached the file at the close.
    EXPECT_EQ(subjectsInFile().size(), 3);
    EXPECT_EQ(readFile(data("notes.fld")), "All\r\n");
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MainFormTest, StoredPlacementIsAppliedOnlyForANormalWindow)
{
    writeSettings([](platform::registry::Registry &r) {
        // WinState 0 applies the stored rectangle.
        r.writeInteger("WinState", 0);
        for (auto [name, value] :
             {std::pair{"WinL", 31}, {"WinT", 32}, {"WinW", 633}, {"WinH", 434}})
            r.writeInteger(name, value);
    });
    start();
    EXPECT_EQ(QRect(MainForm->x(), MainForm->y(), MainForm->width(), MainForm->height()),
              QRect(31, 32, 633, 434));
    freeWindows();
    // With WinState 1, the stored rectangle is not applied and the design size is kept.
    writeSettings([](platform::registry::Registry &r) { r.writeInteger("WinState", 1); });
    start();
    EXPECT_EQ(MainForm->size(), QSize(787, 511)); // the design placement
}

TEST_F(MainFormTest, HintsGoToTheRightPanel)
{
    start();
    QStatusTipEvent tip("Close Mirobel");
    // A status tip sent to the main window goes to panel 1.
    QCoreApplication::sendEvent(MainForm, &tip);
    EXPECT_EQ(MainForm->MainStatusBar->panelText(1), "Close Mirobel");
    // An empty tip clears the panel.
    QStatusTipEvent none(QString{});
    QCoreApplication::sendEvent(MainForm, &none);
    EXPECT_EQ(MainForm->MainStatusBar->panelText(1), "");
}

} // namespace
