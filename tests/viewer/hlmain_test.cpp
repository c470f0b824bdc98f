// The schedule viewer's window in this process, on a session bus of its own, with the
// recording clock and the notification area present or not: the tables as the main program
// defines them, the day's rows in stored order, the priority marks, rereading on the main
// program's broadcast and at midnight, opening and putting away, and the ways out.
#include "mirobel/tables.h"
#include "platform/data/clientdataset.h"
#include "platform/data/datefilter.h"
#include "platform/data/tablemodel.h"
#include "platform/os/broadcast.h"
#include "platform/registry/registry.h"
#include "platform/ui/clock.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/systemtray.h"
#include "tests/support/fakesystemclock.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/process.h"
#include "tests/support/tempfolders.h"
#include "viewer/hlmain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace viewer;
using platform::data::ClientDataSet;
using platform::ui::DBGrid;

namespace {

// Broadcasts of the tests here reach only this process and the programs it starts.
[[maybe_unused]] const bool privateBus = testsupport::usePrivateSessionBus();

const QDate Today(2025, 6, 15);

// One row of a calendar file.
struct Entry
{
    QDate date;
    QString subject;
    int priority = 0; // 0: none
    QTime time = {};
};

// A calendar file as the main program writes it.
void writeCalendar(const QString &path, void (*define)(ClientDataSet &),
                   const QList<Entry> &entries)
{
    ClientDataSet table;
    define(table);
    table.open();
    for (const Entry &e : entries) {
        table.append();
        table.fieldByName("DATE")->setAsDate(e.date);
        table.fieldByName("SUBJECT")->setAsString(e.subject);
        if (e.priority)
            table.fieldByName("PRIORITY")->setAsInteger(e.priority);
        if (e.time.isValid())
            table.fieldByName("TIME")->setAsTime(e.time);
        table.post();
    }
    table.mergeChangeLog();
    table.saveToFile(path);
}

class HLFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clock.setLocalNow(Today, QTime(14, 20));
        previousTray = platform::ui::setSystemTrayCheck([this] { return tray; });
        platform::registry::Registry registry;
        ASSERT_TRUE(registry.openKey(QLatin1String(SettingsKey), true));
        registry.writeString("Path", base.path());
        // Not in time or subject order, with other days between.
        writeSchedule({{Today, "Dentist", 0, QTime(14, 0)},
                       {Today.addDays(-1), "Yesterday's meeting", 0, QTime(9, 0)},
                       {Today, "Standup", 0, QTime(9, 0)},
                       {Today.addDays(2), "Day after tomorrow", 0, QTime(10, 0)},
                       {Today, "Early train", 0, QTime(7, 30)}});
        writeToDo({{Today, "Pay rent"},
                   {Today.addDays(1), "Tomorrow's list"},
                   {Today, "Call Anna"},
                   {Today.addDays(2), "Water the plants"}});
    }
    void TearDown() override
    {
        form.reset();
        platform::ui::setSystemTrayCheck(previousTray);
    }

    void writeSchedule(const QList<Entry> &entries)
    {
        writeCalendar(base.dataPath("csched.dat"), mirobel::tables::defineSchedule, entries);
    }
    void writeToDo(const QList<Entry> &entries)
    {
        writeCalendar(base.dataPath("ctodo.dat"), mirobel::tables::defineToDo, entries);
    }

    // Makes the window; every load of a table after that is counted.
    void start()
    {
        form = std::make_unique<THLForm>();
        form->HLToDoTable->afterOpen = [this](ClientDataSet *) { ++toDoLoads; };
        form->HLScheduleTable->afterOpen = [this](ClientDataSet *) { ++scheduleLoads; };
    }

    // The subjects a grid shows, top to bottom.
    static QStringList subjects(const DBGrid *grid)
    {
        const auto *model = grid->dataModel();
        const int column = model->columnOfField("SUBJECT");
        QStringList shown;
        for (int row = 0; row < model->rowCount(); ++row)
            shown << model->data(model->index(row, column)).toString();
        return shown;
    }
    QStringList schedule() const { return subjects(form->HAScheduleDBGrid); }
    QStringList toDo() const { return subjects(form->HLToDODBGrid); }

    void tickAt(QDate date, QTime time)
    {
        clock.setLocalNow(date, time);
        form->HLUpdClock->tick();
    }

    static unsigned updateMessage()
    {
        return platform::os::registerWindowMessage(QStringLiteral("MRL_UPNOTIFY"));
    }

    testsupport::TempRegistry registryFile;
    testsupport::TempBaseFolder base;
    testsupport::MessageBoxRecorder boxes;
    testsupport::FakeSystemClock clock;
    bool tray = true;
    platform::ui::SystemTrayCheck previousTray;
    std::unique_ptr<THLForm> form;
    int toDoLoads = 0, scheduleLoads = 0;
};

} // namespace

// The main program's files load because the fields are the main program's own; the viewer adds
// only its indexes, none of them in force, and shows no priority number.
TEST_F(HLFormTest, TablesHaveTheMainProgramsFieldsAndTheViewersIndexes)
{
    start();
    struct
    {
        ClientDataSet *table;
        void (*define)(ClientDataSet &);
        QStringList indexes;
    } const cases[] = {
        {form->HLScheduleTable, mirobel::tables::defineSchedule, {"INDEX_DATE", "INDEX_TIME"}},
        {form->HLToDoTable, mirobel::tables::defineToDo, {"INDEX_DATE", "INDEX_SUBJ"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table->objectName().toStdString());
        ClientDataSet mainTable;
        c.define(mainTable);
        ASSERT_EQ(c.table->fieldCount(), mainTable.fieldCount());
        for (int i = 0; i < mainTable.fieldCount(); ++i) {
            const auto &ours = c.table->field(i)->def();
            const auto &theirs = mainTable.field(i)->def();
            EXPECT_EQ(ours.name, theirs.name);
            EXPECT_EQ(ours.type, theirs.type) << theirs.name.toStdString();
            EXPECT_EQ(ours.size, theirs.size) << theirs.name.toStdString();
            EXPECT_EQ(c.table->field(i)->editMask(), QString()) << theirs.name.toStdString();
        }
        EXPECT_EQ(c.table->indexNames(), c.indexes);
        EXPECT_EQ(c.table->indexName(), QString());
        EXPECT_TRUE(c.table->filtered());
        EXPECT_EQ(c.table->fieldByName("PRIORITY")->displayFormat(), " ");
    }
    EXPECT_TRUE(form->HAScheduleDBGrid->readOnly());
    EXPECT_TRUE(form->HLToDODBGrid->readOnly());
}

TEST_F(HLFormTest, StartsHiddenBehindItsIconOnTodaysRowsInStoredOrder)
{
    start();
    EXPECT_EQ(schedule(), QStringList({"Dentist", "Standup", "Early train"}));
    EXPECT_EQ(toDo(), QStringList({"Pay rent", "Call Anna"}));
    EXPECT_EQ(form->HLScheduleTable->filter(), platform::data::DateFilter(Today));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->HLTrayIcon->isVisible());
    EXPECT_EQ(form->HLTrayIcon->toolTip(), "Mirobel Horalune");
    EXPECT_EQ(form->HLTrayPopupMenu->defaultAction(), form->PropertiesItem);
    QStringList items;
    for (QAction *a : form->HLTrayPopupMenu->actions())
        items << a->objectName() + "=" + a->text();
    EXPECT_EQ(items, QStringList({"PropertiesItem=&Open", "StopItem=E&xit"}));
    EXPECT_EQ(form->size(), QSize(508, 425));
    EXPECT_EQ(form->HLPager->tabPosition(), QTabWidget::South);
    EXPECT_EQ(form->HLPager->currentWidget(), form->HLScheduleSheet);
    EXPECT_EQ(form->HLPager->tabText(1), "To-do list");
    EXPECT_TRUE(form->HLUpdClock->isHidden());
}

// The mark of each priority, found by its colour: the arrow's blue at (3, 10) of the mark; the
// exclamation mark's bar, red from (2, 3) to (4, 11) of the mark, pins it to the cell's left + 1
// and top.
TEST_F(HLFormTest, PriorityMarksDrawnForLowAndHighOnly)
{
    const int priorities[] = {1, 2, 3, 7};
    QList<Entry> schedule, toDo;
    for (int p : priorities) {
        schedule << Entry{Today, QString("Priority %1").arg(p), p, QTime(8, p)};
        toDo << Entry{Today, QString("Priority %1").arg(p), p};
    }
    writeSchedule(schedule);
    writeToDo(toDo);
    tray = false; // shown at once
    start();

    for (DBGrid *grid : {form->HAScheduleDBGrid, form->HLToDODBGrid}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        form->HLPager->setCurrentWidget(grid->parentWidget());
        const QImage image = grid->viewport()->grab().toImage();
        const auto *model = grid->dataModel();
        ASSERT_EQ(model->rowCount(), 4);
        for (int row = 0; row < 4; ++row) {
            const QRect cell = grid->visualRect(model->index(row, 0));
            const bool blue =
                image.pixelColor(cell.left() + 4, cell.top() + 10) == QColor(Qt::blue);
            const bool red = image.pixelColor(cell.left() + 3, cell.top() + 3) == QColor(Qt::red) &&
                             image.pixelColor(cell.left() + 5, cell.top() + 11) == QColor(Qt::red);
            EXPECT_EQ(blue, priorities[row] == 1) << "priority " << priorities[row];
            EXPECT_EQ(red, priorities[row] == 3) << "priority " << priorities[row];
            EXPECT_EQ(model->data(model->index(row, 0)).toString().trimmed(), QString());
        }
    }
}

// The main program itself as the sender: it saves both files as it ends and broadcasts; the
// entry it no longer holds leaves the grid without anything done here.
TEST_F(HLFormTest, TheMainProgramsBroadcastRereadsTheFiles)
{
    start();
    ASSERT_TRUE(schedule().contains("Dentist"));
    writeSchedule({{Today, "Standup", 0, QTime(9, 0)}});
    writeToDo({{Today, "Call Anna"}});
    const QDir resources(MIROBEL_SOURCE_DIR "/resources/data");
    for (const char *name : {"contacts.dat", "notes.dat", "calls.dat", "mail.dat"})
        ASSERT_TRUE(QFile::copy(resources.filePath(name), base.dataPath(name)));

    testsupport::ProcessSandbox sandbox;
    {
        platform::registry::Registry registry(sandbox.registryFile());
        ASSERT_TRUE(registry.openKey(QLatin1String(SettingsKey), true));
        registry.writeString("Path", base.path());
    }
    QProcess mirobel; // on this process's bus
    mirobel.setProcessEnvironment(
        testsupport::sessionEnvironment(sandbox, qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS")));
    mirobel.start(testsupport::programPath("mirobel"));
    ASSERT_TRUE(mirobel.waitForStarted(30000));
    ASSERT_TRUE(testsupport::waitForSignalHandler(mirobel, SIGTERM))
        << mirobel.readAllStandardError().data();
    EXPECT_EQ(toDoLoads, 0);
    testsupport::sendSignal(mirobel, SIGTERM);
    ASSERT_TRUE(mirobel.waitForFinished(30000));
    ASSERT_EQ(mirobel.exitCode(), 0);

    EXPECT_TRUE(QTest::qWaitFor([&] { return !schedule().contains("Dentist"); }, 30000));
    EXPECT_EQ(schedule(), QStringList({"Standup"}));
    EXPECT_EQ(toDo(), QStringList({"Call Anna"}));
    EXPECT_EQ(toDoLoads, 1);
    EXPECT_EQ(scheduleLoads, 1);
    EXPECT_TRUE(boxes.boxes().empty());
}

// Across midnight the files are read again once, at the first tick of the minute 00:00, and
// the open window keeps its day; opening it anew from the icon moves it to the new day.
TEST_F(HLFormTest, MidnightRereadsOnceAndOpeningMovesToToday)
{
    start();
    emit form->HLTrayIcon->activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(form->isVisible()) << "a single click only opens the menu";
    emit form->HLTrayIcon->activated(QSystemTrayIcon::DoubleClick);
    ASSERT_TRUE(form->isVisible());

    tickAt(Today, QTime(23, 59, 59));
    EXPECT_EQ(toDoLoads, 0);
    tickAt(Today.addDays(1), QTime(0, 0, 0));
    EXPECT_EQ(toDoLoads, 1);
    tickAt(Today.addDays(1), QTime(0, 0, 30));
    tickAt(Today.addDays(2), QTime(0, 0, 0));
    EXPECT_EQ(toDoLoads, 2);
    EXPECT_EQ(scheduleLoads, 2);
    EXPECT_EQ(schedule(), QStringList({"Dentist", "Standup", "Early train"}));

    form->PropertiesItem->trigger(); // shown already: nothing
    EXPECT_EQ(toDo(), QStringList({"Pay rent", "Call Anna"}));
    form->HLCloseButton->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->HLTrayIcon->isVisible());
    form->PropertiesItem->trigger();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(schedule(), QStringList({"Day after tomorrow"}));
    EXPECT_EQ(toDo(), QStringList({"Water the plants"}));

    // Minimising puts it away as OK does; it comes back whole.
    form->setWindowState(form->windowState() | Qt::WindowMinimized); // as the desktop does
    EXPECT_FALSE(form->isVisible());
    emit form->HLTrayIcon->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isMinimized());
}

// Without a notification area the window stands in for the icon: shown at start, minimised by
// OK and by the minimise box instead of hidden, and on the current day when brought back.
TEST_F(HLFormTest, WithoutNotificationAreaTheWindowIsMinimisedNotHidden)
{
    tray = false;
    start();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->HLTrayIcon->isVisible());
    form->HLCloseButton->click();
    EXPECT_TRUE(form->isMinimized());
    EXPECT_TRUE(form->isVisible());

    clock.setLocalNow(Today.addDays(2), QTime(8, 0));
    form->showNormal();
    EXPECT_EQ(toDo(), QStringList({"Water the plants"}));
    form->setWindowState(form->windowState() | Qt::WindowMinimized);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isMinimized());
}

// A reload whose to-do file fails shows the error and leaves both tables as they were. Updates
// that arrive while its box is up run no reload inside it, but one more after it.
TEST_F(HLFormTest, UpdatesDuringAnErrorBoxGiveOneMoreReloadNoneNested)
{
    start();
    ASSERT_TRUE(QFile::remove(base.dataPath("ctodo.dat")));
    int received = 0;
    QObject::connect(&platform::os::Broadcast::instance(), &platform::os::Broadcast::received,
                     form.get(), [&](unsigned message) {
                         if (message == updateMessage())
                             ++received;
                     });
    int depth = 0, deepest = 0;
    QStringList texts;
    const auto previous =
        platform::ui::setMessageBoxHandler([&](const platform::ui::MessageBoxRequest &box) {
            deepest = std::max(deepest, ++depth);
            texts << box.text;
            if (texts.size() == 1) {
                const int before = received;
                platform::os::postBroadcastMessage(updateMessage());
                platform::os::postBroadcastMessage(updateMessage());
                EXPECT_TRUE(QTest::qWaitFor([&] { return received == before + 2; }, 10000));
            }
            --depth;
            return platform::ui::IDOK;
        });

    platform::os::postBroadcastMessage(updateMessage());
    EXPECT_TRUE(QTest::qWaitFor([&] { return texts.size() == 2; }, 10000));
    QTest::qWait(200); // nothing more comes
    platform::ui::setMessageBoxHandler(previous);

    const QString error = "Cannot open file " + base.dataPath("ctodo.dat");
    EXPECT_EQ(texts, QStringList({error, error}));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(received, 3);
    EXPECT_EQ(scheduleLoads, 0) << "the schedule is not read after the to-do list failed";
    EXPECT_EQ(schedule(), QStringList({"Dentist", "Standup", "Early train"}));
    EXPECT_EQ(toDo(), QStringList({"Pay rent", "Call Anna"}));
}

// "Exit", the menu's "E&xit" and the close box end the run with 0.
class HLFormExitTest : public HLFormTest, public ::testing::WithParamInterface<const char *>
{};

TEST_P(HLFormExitTest, EndsTheRunWithZero)
{
    start();
    form->HLTrayIconDblClick();
    const QString way = GetParam();
    QTimer::singleShot(0, form.get(), [&] {
        if (way == "HLStopButton")
            form->HLStopButton->click();
        else if (way == "StopItem")
            form->StopItem->trigger();
        else
            form->close();
    });
    QTimer::singleShot(10000, form.get(), [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->HLTrayIcon->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Ways, HLFormExitTest,
                         ::testing::Values("HLStopButton", "StopItem", "CloseBox"));
