// The Calendar window over full calendar tables (50,000 schedule and 50,000 to-do rows over ten
// years, a rich-text note on one row in ten, the schedule sorted by time), shown offscreen in
// this process: a change of day, a recurrence that makes ten years of daily copies, the
// deletion of that group, and the deletion of one entry up to its file written and announced.

#include "bench/benchmain.h"
#include "bench/programfolder.h"
#include "mirobel/main.h"
#include "mirobel/records/calendarchild.h"
#include "mirobel/records/crdform.h"
#include "mirobel/records/crepform.h"
#include "mirobel/settings.h"
#include "mirobel/startup.h"
#include "mirobel/tables.h"
#include "platform/data/clientdataset.h"
#include "platform/registry/registry.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/spinedit.h"

#include <QCalendarWidget>
#include <QDir>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace mirobel;
using platform::data::ClientDataSet;

namespace {

constexpr int Rows = 50000;
constexpr int Days = 3650;
const QDate FirstDay(2020, 1, 1);

// About 300 bytes of rich text.
const QByteArray Note = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil MS Sans Serif;}}"
                        "\\viewkind4\\uc1\\pard\\f0\\fs17 " +
                        QByteArray(200, 'n') + "\\par}\r\n";

void generate(const QString &base, int index, const std::function<void(ClientDataSet &, int)> &fill)
{
    benchsupport::generateTable(base, index, Rows, [&](ClientDataSet &t, int i) {
        t.fieldByName("DATE")->setAsDate(FirstDay.addDays((i * 7) % Days));
        t.fieldByName("SUBJECT")->setAsString(QStringLiteral("Entry %1").arg(i));
        t.fieldByName("PRIORITY")->setAsInteger(1 + i % 3);
        if (i % 10 == 0)
            t.fieldByName("NOTES")->setAsBytes(Note);
        fill(t, i);
    });
}

// The base folder with the six tables, made once; the program's windows over it.
struct Calendar
{
    QTemporaryDir dir;

    Calendar()
    {
        const QString base = dir.path();
        benchsupport::stageProgramFolder(base, [](platform::registry::Registry &key) {
            key.writeString("SSIndex", "INDEX_TIME");
        });
        generate(base, 2, [](ClientDataSet &, int) {});
        generate(base, 3, [](ClientDataSet &t, int i) {
            t.fieldByName("TIME")->setAsTime(QTime(8 + i % 10, (i * 5) % 60));
            t.fieldByName("NOTIFY")->setAsBoolean(i % 4 == 0);
        });
        createWindows(false);
        MainForm->show();
        QCoreApplication::processEvents();
        // Every question is answered Yes, the group dialog with the whole group.
        platform::ui::setMessageBoxHandler(
            [](const platform::ui::MessageBoxRequest &) { return platform::ui::IDYES; });
    }

    static void selectDay(QDate day) { CalendarForm->SelectorCalendar->setSelectedDate(day); }
};

Calendar &calendar()
{
    static Calendar c;
    return c;
}

void BM_DaySwitch(benchmark::State &state)
{
    calendar();
    int day = 0;
    for (auto _ : state) {
        Calendar::selectDay(FirstDay.addDays(++day % Days));
        QCoreApplication::processEvents();
    }
    state.counters["schedule rows"] = MainForm->CalendarScheduleTable->recordCount();
}
BENCHMARK(BM_DaySwitch)->Unit(benchmark::kMillisecond);

// Makes the current schedule row recur every day up to ten years on; returns the group.
int recurTenYears()
{
    const QDate day = CalendarForm->SelectedDate;
    platform::ui::setModalScript([day](QDialog *) {
        CalendarRepForm->RepIntervalEdit->setValue(1);
        CalendarRepForm->RepToDateEdit->setDate(day.addDays(Days));
        CalendarRepForm->RepFormOkButtonClick();
    });
    const int group = MainForm->CalendarScheduleTable->fieldByName("ID")->asInteger();
    CalendarForm->CalendarScheduleRepButtonClick();
    platform::ui::setModalScript({});
    return group;
}

void deleteGroup()
{
    platform::ui::setModalScript([](QDialog *) {
        CalendarRepDelForm->CRDFAllRadioButton->setChecked(true);
        CalendarRepDelForm->accept();
    });
    CalendarForm->CalendarScheduleDeleteButtonClick();
    platform::ui::setModalScript({});
}

// A fresh schedule row on the selected day, to repeat.
void addEntry()
{
    ClientDataSet *schedule = MainForm->CalendarScheduleTable;
    schedule->append();
    schedule->fieldByName("SUBJECT")->setAsString("Daily");
    schedule->fieldByName("NOTES")->setAsBytes(Note);
    schedule->post();
}

void BM_RecurrenceOf3650Copies(benchmark::State &state)
{
    calendar();
    Calendar::selectDay(FirstDay);
    for (auto _ : state) {
        state.PauseTiming();
        addEntry();
        state.ResumeTiming();
        recurTenYears();
        state.PauseTiming();
        deleteGroup();
        state.ResumeTiming();
    }
    state.counters["rows"] = MainForm->CalendarScheduleTable->totalRowCount();
}
BENCHMARK(BM_RecurrenceOf3650Copies)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DeleteGroupOf3651Rows(benchmark::State &state)
{
    calendar();
    Calendar::selectDay(FirstDay);
    for (auto _ : state) {
        state.PauseTiming();
        addEntry();
        recurTenYears();
        const int before = MainForm->CalendarScheduleTable->totalRowCount();
        state.ResumeTiming();
        deleteGroup();
        state.PauseTiming();
        if (before - MainForm->CalendarScheduleTable->totalRowCount() != Days + 1)
            state.SkipWithError("the group was not deleted whole");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteGroupOf3651Rows)->Unit(benchmark::kMillisecond)->Iterations(5);

// One entry deleted, from the answer Yes to the update posted with the file written.
void BM_DeleteEvent(benchmark::State &state)
{
    calendar();
    int day = 100;
    ClientDataSet *schedule = MainForm->CalendarScheduleTable;
    for (auto _ : state) {
        state.PauseTiming();
        while (schedule->isEmpty())
            Calendar::selectDay(FirstDay.addDays(++day));
        schedule->first();
        state.ResumeTiming();
        CalendarForm->CalendarScheduleDeleteButtonClick();
    }
}
BENCHMARK(BM_DeleteEvent)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
