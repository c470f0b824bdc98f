// The Calls window over a full log (50,000 calls over ten years with 2,000 parties, the busiest
// with 2,500 calls, a rich-text note on one call in ten, sorted by time), shown offscreen in
// this process: a change of day, the statistics of the busiest party (up to the dialog shown,
// and from Close back to the day), those of a number logged once, Save, and the deletion of
// 100 selected calls.

#include "bench/benchmain.h"
#include "bench/programfolder.h"
#include "mirobel/main.h"
#include "mirobel/records/callschild.h"
#include "mirobel/records/cstatform.h"
#include "mirobel/settings.h"
#include "mirobel/startup.h"
#include "mirobel/tables.h"
#include "platform/data/clientdataset.h"
#include "platform/registry/registry.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/modalrunner.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace mirobel;
using platform::data::ClientDataSet;

namespace {

constexpr int Rows = 50000;
constexpr int Days = 3650;
constexpr int Parties = 2000;
constexpr int BusiestCalls = 2500;
const QDate FirstDay(2015, 1, 1);
// A day of its own for the deletions.
const QDate DeletionDay(2030, 6, 1);
const QString Busiest = QStringLiteral("Party 0");
const QString OnceNumber = QStringLiteral("9990001");

// About 300 bytes of rich text.
const QByteArray Note = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil MS Sans Serif;}}"
                        "\\viewkind4\\uc1\\pard\\f0\\fs17 " +
                        QByteArray(200, 'n') + "\\par}\r\n";

void setCall(ClientDataSet &t, QDate day, QTime time, const QString &party, const QString &number)
{
    t.fieldByName("DATE")->setAsDate(day);
    t.fieldByName("TIME")->setAsTime(time);
    t.fieldByName("AB")->setAsString(party);
    t.fieldByName("NUMBER")->setAsString(number);
    t.fieldByName("TYPE")->setAsString("Outcoming");
    t.fieldByName("LENGTH")->setAsTime(QTime(0, 3, 20));
}

void addCall(ClientDataSet &t, QDate day, QTime time, const QString &party, const QString &number)
{
    t.append();
    setCall(t, day, time, party, number);
}

// The calls table: the log, then one call of a number logged once.
void generate(const QString &base)
{
    const auto &all = tables::all();
    const int index = int(std::find_if(all.begin(), all.end(),
                                       [](const tables::TableInfo &t) {
                                           return QLatin1String(t.fileName) == "calls.dat";
                                       }) -
                          all.begin());
    benchsupport::generateTable(base, index, Rows + 1, [](ClientDataSet &t, int i) {
        if (i == Rows) {
            setCall(t, FirstDay.addDays(100), QTime(9, 0), "Once", OnceNumber);
            return;
        }
        // The busiest party takes an even share of the calls, the others share the rest.
        const int party = i % (Rows / BusiestCalls) == 0 ? 0 : 1 + i % (Parties - 1);
        setCall(t, FirstDay.addDays((i * 7) % Days), QTime(i % 24, (i * 7) % 60, i % 60),
                QStringLiteral("Party %1").arg(party), QStringLiteral("555%1").arg(party));
        if (i % 10 == 0)
            t.fieldByName("NOTE")->setAsBytes(Note);
    });
}

// The base folder with the six tables, made once; the program's windows over it.
struct Calls
{
    QTemporaryDir dir;

    Calls()
    {
        const QString base = dir.path();
        benchsupport::stageProgramFolder(base, [](platform::registry::Registry &key) {
            key.writeString("CLIndex", "INDEX_TIME");
        });
        generate(base);
        qunsetenv("MIROBEL_MODEMS");
        createWindows(false);
        MainForm->show();
        MainForm->MMCallsModeItemClick();
        QCoreApplication::processEvents();
        platform::ui::setMessageBoxHandler(
            [](const platform::ui::MessageBoxRequest &) { return platform::ui::IDYES; });
    }

    static void selectDay(QDate day) { CallsForm->CallsSelector->setSelectedDate(day); }
    // Shows the day of the party's first call.
    static void goToParty(const QString &field, const QString &value)
    {
        ClientDataSet *table = MainForm->CallsTable;
        table->setFilter(QStringLiteral("%1='%2'").arg(field, value));
        const QDate day = table->fieldByName("DATE")->asDate();
        selectDay(day.addDays(1));
        selectDay(day);
    }
    // Makes the party's call of the shown day current: the day filter set again after the
    // dialog starts the day at its first call.
    static bool makeCurrent(const QString &field, const QString &value)
    {
        return MainForm->CallsTable->locate(field, value);
    }
};

Calls &calls()
{
    static Calls c;
    return c;
}

void BM_DaySwitch(benchmark::State &state)
{
    calls();
    int day = 0;
    for (auto _ : state) {
        Calls::selectDay(FirstDay.addDays(++day % Days));
        QCoreApplication::processEvents();
    }
    state.counters["calls"] = MainForm->CallsTable->recordCount();
}
BENCHMARK(BM_DaySwitch)->Unit(benchmark::kMillisecond);

// One statistics command with the dialog shown and closed at once; the time from the command
// to the dialog on screen, and from its Close back to the day on screen, apart.
struct StatisticsTimes
{
    double open = 0, close = 0;
    int listed = 0;
};

StatisticsTimes statistics(void (TCallsForm::*command)())
{
    StatisticsTimes times;
    QElapsedTimer timer;
    platform::ui::setModalScript([&](QDialog *dialog) {
        QCoreApplication::processEvents();
        times.open = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        times.listed = MainForm->CallsTable->recordCount();
        timer.restart();
        dialog->accept();
    });
    timer.start();
    (CallsForm->*command)();
    QCoreApplication::processEvents();
    times.close = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    platform::ui::setModalScript({});
    return times;
}

void BM_StatisticsOfTheBusiestPartyOpen(benchmark::State &state)
{
    calls();
    Calls::goToParty("AB", Busiest);
    int listed = 0;
    for (auto _ : state) {
        if (!Calls::makeCurrent("AB", Busiest))
            state.SkipWithError("no call of the party on the day");
        const StatisticsTimes t = statistics(&TCallsForm::CallsStatAbonentItemClick);
        state.SetIterationTime(t.open);
        listed = t.listed;
    }
    state.counters["listed"] = listed;
}
BENCHMARK(BM_StatisticsOfTheBusiestPartyOpen)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_StatisticsOfTheBusiestPartyClose(benchmark::State &state)
{
    calls();
    Calls::goToParty("AB", Busiest);
    for (auto _ : state) {
        if (!Calls::makeCurrent("AB", Busiest))
            state.SkipWithError("no call of the party on the day");
        state.SetIterationTime(statistics(&TCallsForm::CallsStatAbonentItemClick).close);
    }
    state.counters["day calls"] = MainForm->CallsTable->recordCount();
}
BENCHMARK(BM_StatisticsOfTheBusiestPartyClose)->Unit(benchmark::kMillisecond)->UseManualTime();

// Command to dialog and Close back to the day, together.
void BM_StatisticsOfANumberLoggedOnce(benchmark::State &state)
{
    calls();
    Calls::goToParty("NUMBER", OnceNumber);
    int listed = 0;
    for (auto _ : state) {
        if (!Calls::makeCurrent("NUMBER", OnceNumber))
            state.SkipWithError("no call of the number on the day");
        const StatisticsTimes t = statistics(&TCallsForm::CallsStatNumberItemClick);
        state.SetIterationTime(t.open + t.close);
        listed = t.listed;
    }
    state.counters["listed"] = listed;
}
BENCHMARK(BM_StatisticsOfANumberLoggedOnce)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Save(benchmark::State &state)
{
    calls();
    Calls::selectDay(FirstDay.addDays(10));
    for (auto _ : state) {
        state.PauseTiming();
        CallsForm->CallsDialerEdit->setText("5551234");
        CallsForm->CallsDialerToEdit->setText("Party 7");
        CallsForm->CallsDialerOuterButtonClick();
        CallsForm->DialerTimerTimer();
        state.ResumeTiming();
        CallsForm->CallsDialerSaveButtonClick();
    }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

void BM_Delete100SelectedCalls(benchmark::State &state)
{
    calls();
    ClientDataSet *table = MainForm->CallsTable;
    platform::ui::DBGrid *grid = CallsForm->CallsDBGrid;
    for (auto _ : state) {
        state.PauseTiming();
        Calls::selectDay(DeletionDay);
        for (int i = 0; i < 100; ++i) {
            addCall(*table, DeletionDay, QTime(10, i / 60, i % 60), "Doomed", "1");
            table->post();
        }
        grid->clearSelectedRows();
        for (int row = 0; row < table->recordCount(); ++row)
            grid->setRowSelected(table->bookmarkAt(row), true);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        CallsForm->CallsDeleteButtonClick();
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (!table->isEmpty())
            state.SkipWithError("calls left on the day");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Delete100SelectedCalls)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
