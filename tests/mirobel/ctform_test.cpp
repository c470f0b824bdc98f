// Clear tables driven through the main menu over real table files: the dialog's boxes, the
// chosen tables emptied in memory and in their files at once, the updates announced after the
// to-do list and the schedule, a failed write ending the command, pending edits, and the record
// windows' commands after their table went empty.
#include "mirobel/ctform.h"

#include "mirobel/main.h"
#include "mirobel/records/calendarchild.h"
#include "mirobel/records/callschild.h"
#include "mirobel/records/contchild.h"
#include "mirobel/records/foldertree.h"
#include "mirobel/records/mailchild.h"
#include "mirobel/records/recordwindow.h"
#include "mirobel/statusbar.h"
#include "platform/os/broadcast.h"
#include "platform/os/help.h"
#include "tests/mirobel/dialogfixture.h"
#include "tests/mirobel/importfixture.h"
#include "tests/support/process.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeWidget>

#include <array>

using namespace mirobel;
using namespace mirobeltest;
using platform::data::ClientDataSet;

namespace {

// The broadcasts counted here are only this program's own.
[[maybe_unused]] const bool privateBus = testsupport::usePrivateSessionBus();

using Box = QCheckBox *TClearTablesForm::*;
const std::array<Box, 6> Boxes = {
    &TClearTablesForm::CTContactsCheckBox, &TClearTablesForm::CTNotesCheckBox,
    &TClearTablesForm::CTToDoCheckBox,     &TClearTablesForm::CTScheduleCheckBox,
    &TClearTablesForm::CTCallsCheckBox,    &TClearTablesForm::CTMailCheckBox};

ClientDataSet *table(size_t i)
{
    ClientDataSet *const tables[] = {MainForm->ContactsTable,     MainForm->NotesTable,
                                     MainForm->CalendarToDoTable, MainForm->CalendarScheduleTable,
                                     MainForm->CallsTable,        MainForm->MailTable};
    return tables[i];
}

class ClearTablesTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        updates = std::make_unique<QSignalSpy>(&platform::os::Broadcast::instance(),
                                               &platform::os::Broadcast::received);
    }

    // Two rows in every table, shown by the windows (the calendar's on its selected day, mail
    // in the Outcoming folder), written to the files.
    void fillTables()
    {
        for (size_t i = 0; i < Boxes.size(); ++i) {
            table(i)->emptyDataSet();
            for (int n = 0; n < 2; ++n) {
                table(i)->append();
                table(i)
                    ->fieldByName(i == 1 || i == 2 || i == 3 || i == 5 ? "SUBJECT"
                                  : i == 0                             ? "NAME"
                                                                       : "AB")
                    ->setAsString(QStringLiteral("row %1").arg(n));
                if (i == 4) // the Calls window shows the calls of today
                    table(i)->fieldByName("DATE")->setAsDate(QDate::currentDate());
                table(i)->post();
            }
        }
        ASSERT_TRUE(MainForm->closeSequence());
        freeWindows();
        start();
        heard(1); // the close's
    }

    // Clear tables with the boxes checked and "Clear all" clicked `allClicks` times, then OK
    // (or Cancel).
    void clear(const std::vector<Box> &checked, int allClicks = 0, bool ok = true)
    {
        openWith<TClearTablesForm>(MainForm->MMClearItem, ClearTablesForm,
                                   [&](TClearTablesForm *f) {
                                       for (Box box : checked)
                                           (f->*box)->click();
                                       for (int i = 0; i < allClicks; ++i)
                                           f->CTAllCheckBox->click();
                                       (ok ? f->CTOKButton : f->CTCancelButton)->click();
                                   });
    }

    QByteArray file(size_t i) const
    {
        return testsupport::readFile(base.dataPath(QLatin1String(tables::all()[i].fileName)));
    }
    int fileRowCount(size_t i) const
    {
        return int(fileRows(base.dataPath(QLatin1String(tables::all()[i].fileName)),
                            tables::all()[i].define, {"ID"})
                       .size());
    }
    int heard(int expected) { return updatesHeard(*updates, MainForm->UpdateMessage, expected); }

    std::unique_ptr<QSignalSpy> updates;
};

TEST_F(ClearTablesTest, TheDialogsAllBoxDisablesTheOthersKeepingTheirChecks)
{
    openWith<TClearTablesForm>(MainForm->MMClearItem, ClearTablesForm, [](TClearTablesForm *f) {
        EXPECT_EQ(f->windowTitle(), "Clear tables");
        EXPECT_EQ(f->size(), QSize(219, 201));
        EXPECT_TRUE(f->CTOKButton->isDefault());
        QStringList captions;
        for (Box box : Boxes) {
            captions << (f->*box)->text();
            EXPECT_EQ((f->*box)->parentWidget(), f->CTGroupBox);
        }
        EXPECT_EQ(captions, QStringList({"&Contacts", "&Notes", "To-&do list", "&Schedule",
                                         "Ca&lls", "&Mail"}));
        EXPECT_EQ(f->CTAllCheckBox->text(), "Clear &all");
        f->CTCallsCheckBox->click();
        f->CTAllCheckBox->click();
        for (Box box : Boxes) {
            EXPECT_FALSE((f->*box)->isEnabled());
            EXPECT_EQ((f->*box)->isChecked(), box == &TClearTablesForm::CTCallsCheckBox);
        }
        f->CTAllCheckBox->click();
        for (size_t i = 0; i < Boxes.size(); ++i) {
            EXPECT_TRUE((f->*Boxes[i])->isEnabled());
            EXPECT_EQ(f->chosen(i), i == 4);
        }
        f->CTHelpButton->click();
        EXPECT_EQ(platform::os::help::lastContext(), 44);
        f->CTCancelButton->click();
    });
}

// Which tables go, in memory and in their files, and how many updates are announced.
TEST_F(ClearTablesTest, TheChosenTablesAreEmptiedAndWrittenAndTheCalendarsAnnounced)
{
    struct Case
    {
        const char *what;
        std::vector<Box> checked;
        int allClicks;
        bool ok;
        std::array<bool, 6> cleared;
        int updates;
    };
    using F = TClearTablesForm;
    const Case cases[] = {
        {"all", {}, 1, true, {true, true, true, true, true, true}, 2},
        {"to-do", {&F::CTToDoCheckBox}, 0, true, {false, false, true, false, false, false}, 1},
        {"contacts and schedule",
         {&F::CTContactsCheckBox, &F::CTScheduleCheckBox},
         0,
         true,
         {true, false, false, true, false, false},
         1},
        {"mail, all on and off",
         {&F::CTMailCheckBox},
         2,
         true,
         {false, false, false, false, false, true},
         0},
        {"none", {}, 0, true, {}, 0},
        {"cancel", {}, 1, false, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fillTables();
        std::array<QByteArray, 6> before;
        for (size_t i = 0; i < 6; ++i)
            before[i] = file(i);
        clear(c.checked, c.allClicks, c.ok);
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(table(i)->totalRowCount(), c.cleared[i] ? 0 : 2) << i;
            if (c.cleared[i])
                EXPECT_EQ(fileRowCount(i), 0) << i;
            else
                EXPECT_EQ(file(i), before[i]) << i;
        }
        EXPECT_EQ(heard(c.updates), c.updates);
    }
}

// An empty table chosen is written again and announced; a pending edit that holds changes is
// posted and goes with the rest, an untouched one is dropped; the next ID stays.
TEST_F(ClearTablesTest, PendingEditsAndEmptyTables)
{
    QFile::remove(base.dataPath("ctodo.dat"));
    clear({&TClearTablesForm::CTToDoCheckBox});
    EXPECT_EQ(fileRowCount(2), 0);
    EXPECT_EQ(heard(1), 1);

    ClientDataSet *contacts = MainForm->ContactsTable;
    RecordsFixture::addRows(contacts, 2, "NAME");
    for (bool changed : {true, false}) {
        const int nextId = contacts->autoIncValue();
        contacts->append();
        if (changed)
            contacts->fieldByName("NAME")->setAsString("typed");
        clear({&TClearTablesForm::CTContactsCheckBox});
        EXPECT_EQ(contacts->totalRowCount(), 0);
        EXPECT_EQ(contacts->autoIncValue(), changed ? nextId + 1 : nextId) << changed;
    }
    const int nextId = contacts->autoIncValue();
    restart();
    EXPECT_EQ(MainForm->ContactsTable->autoIncValue(), nextId) << "stored with the empty table";
}

// Clearing the contacts while the window shows one folder takes the contacts of every folder
// and leaves the folders.
TEST_F(ClearTablesTest, ContactsOfEveryFolderGoAndTheFoldersStay)
{
    records::FolderTree *folders = ContactsForm->Folders;
    QTreeWidgetItem *first = folders->newFolder();
    QTreeWidgetItem *second = folders->newFolder();
    folders->select(first);
    RecordsFixture::addRows(MainForm->ContactsTable, 2, "NAME");
    folders->select(second);
    RecordsFixture::addRows(MainForm->ContactsTable, 3, "NAME");
    clear({&TClearTablesForm::CTContactsCheckBox});
    EXPECT_EQ(MainForm->ContactsTable->totalRowCount(), 0);
    EXPECT_EQ(fileRowCount(0), 0);
    EXPECT_EQ(folders->root()->childCount(), 2);
    EXPECT_EQ(folders->selectedNode(), second);
}

// A write that fails ends the command with its error: the tables before it are emptied and
// written, the failed one is empty in memory only, unannounced, and the ones after it keep
// their rows.
TEST_F(ClearTablesTest, AFailedWriteEndsTheCommandBeforeTheTablesAfterIt)
{
    fillTables();
    const QString schedule = base.dataPath("csched.dat");
    ASSERT_TRUE(QFile::remove(schedule));
    ASSERT_TRUE(QDir().mkdir(schedule));
    const QByteArray calls = file(4), mail = file(5);
    clear({}, 1);
    const auto &box = boxes.single();
    EXPECT_EQ(box.text, "Cannot create file " + schedule);
    EXPECT_EQ(box.icon, platform::ui::MessageIcon::Stop);
    boxes.clear();
    for (size_t i : {0, 1, 2}) {
        EXPECT_EQ(table(i)->totalRowCount(), 0) << i;
        EXPECT_EQ(fileRowCount(i), 0) << i;
    }
    EXPECT_EQ(table(3)->totalRowCount(), 0);
    EXPECT_EQ(heard(1), 1);
    EXPECT_EQ(table(4)->totalRowCount(), 2);
    EXPECT_EQ(table(5)->totalRowCount(), 2);
    EXPECT_EQ(file(4), calls);
    EXPECT_EQ(file(5), mail);
}

// After the clear the windows disable what needs a row, and the active one says its count.
TEST_F(ClearTablesTest, TheRecordWindowsCommandsFollowTheirEmptiedTables)
{
    fillTables();
    records::activateRecordWindow(ContactsForm);
    const std::vector<QWidget *> needRows = {ContactsForm->ContactsDeleteContactButton,
                                             CalendarForm->CalendarToDoMarkButton,
                                             CalendarForm->CalendarScheduleMarkButton,
                                             CalendarForm->CalendarScheduleDeleteButton,
                                             CallsForm->CallsDeleteButton,
                                             MailForm->MailDeleteButton};
    for (QWidget *button : needRows)
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    clear({}, 1);
    EXPECT_EQ(heard(2), 2);
    for (QWidget *button : needRows)
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_FALSE(MainForm->MMDeleteContactItem->isEnabled());
    EXPECT_EQ(MainForm->MainStatusBar->panelText(0), "Contacts: 0 rec.");
    // Nothing the user can still reach adds a row.
    CalendarForm->CalendarToDoMarkButton->click();
    MainForm->MMMarkSchedule->trigger();
    for (size_t i = 0; i < Boxes.size(); ++i)
        EXPECT_EQ(table(i)->totalRowCount(), 0) << i;
}

// The viewer of the schedule hears the update.
TEST_F(ClearTablesTest, TheScheduleViewerHearsTheUpdate)
{
    QProcess listener;
    listener.start(testsupport::helperPath("upnotify_helper"));
    ASSERT_TRUE(listener.waitForReadyRead(30000));
    ASSERT_EQ(listener.readLine().trimmed(), "ready");
    clear({&TClearTablesForm::CTScheduleCheckBox});
    ASSERT_TRUE(listener.waitForFinished(30000));
    EXPECT_EQ(listener.readAll().trimmed(), "MRL_UPNOTIFY");
    heard(1);
}

} // namespace
