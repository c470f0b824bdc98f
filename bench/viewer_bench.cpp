// The schedule viewer on calendar files of 50,000 schedule and 50,000 to-do rows over ten
// years, a 300-byte rich-text note on one row in ten: a reload of both files, "&Open" (both
// day filters and both grids shown), and the real mrlhl from process start to its event loop.

#include "bench/benchmain.h"
#include "mirobel/tables.h"
#include "platform/data/clientdataset.h"
#include "platform/registry/registry.h"
#include "platform/ui/systemtray.h"
#include "tests/support/fakesystemclock.h"
#include "viewer/hlmain.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <vector>

using platform::data::ClientDataSet;

namespace {

constexpr int Rows = 50000;
constexpr int Days = 3650;
const QDate Today(2025, 6, 15);

// A base folder with both calendar files, the program beside them, and the settings file.
struct Folder
{
    QTemporaryDir dir;

    Folder()
    {
        QDir(dir.path()).mkpath("Data");
        QDir(dir.path()).mkpath("runtime");
        QFile::setPermissions(dir.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString note = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}"
                                            "\\f0\\fs20 ") +
                             QString(220, QLatin1Char('x')) + QStringLiteral("\\par }");
        const QDate first = Today.addDays(-Days / 2);
        for (bool schedule : {true, false}) {
            ClientDataSet table;
            (schedule ? mirobel::tables::defineSchedule : mirobel::tables::defineToDo)(table);
            table.open();
            for (int i = 0; i < Rows; ++i) {
                table.append();
                table.fieldByName("DATE")->setAsDate(first.addDays(i % Days));
                table.fieldByName("SUBJECT")->setAsString(QStringLiteral("Entry %1").arg(i));
                table.fieldByName("PRIORITY")->setAsInteger(1 + i % 3);
                if (schedule)
                    table.fieldByName("TIME")->setAsTime(QTime(8 + i % 10, (i * 7) % 60));
                if (i % 10 == 0)
                    table.fieldByName("NOTES")->setAsString(note);
                table.post();
            }
            table.mergeChangeLog();
            table.saveToFile(
                mirobel::tables::dataFilePath(dir.path(), schedule ? "csched.dat" : "ctodo.dat"));
        }
        QFile::copy(QStringLiteral(MIROBEL_PROGRAM_DIR "/mrlhl"), dir.filePath("mrlhl"));
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("MIROBEL_REGISTRY", dir.filePath("registry.reg")); // none: its own folder
        env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
        env.insert("XDG_CONFIG_HOME", dir.path());
        return env;
    }
};

Folder &folder()
{
    static Folder f;
    return f;
}

// The window in this process, hidden behind its icon, on the folder's files.
struct Window
{
    testsupport::FakeSystemClock clock;
    platform::ui::SystemTrayCheck previousTray;
    std::unique_ptr<viewer::THLForm> form;

    Window()
    {
        clock.setLocalNow(Today, QTime(12, 0));
        previousTray = platform::ui::setSystemTrayCheck([] { return true; });
        // A settings file of its own that names the folder (the program's has none).
        const QString settings = folder().dir.filePath("inprocess.reg");
        qputenv("MIROBEL_REGISTRY", settings.toUtf8());
        platform::registry::Registry registry(settings);
        registry.openKey(QLatin1String(viewer::SettingsKey), true);
        registry.writeString("Path", folder().dir.path());
        form = std::make_unique<viewer::THLForm>();
    }
    ~Window()
    {
        form.reset();
        platform::ui::setSystemTrayCheck(previousTray);
    }
};

void BM_ReloadBothFiles(benchmark::State &state)
{
    Window window;
    std::vector<double> runs;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        window.form->HLUpdClockAlarm(); // the midnight reload: to-do, then schedule
        runs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["median_ms"] = median(runs);
    state.counters["rows_today"] = window.form->HLScheduleTable->recordCount();
}
BENCHMARK(BM_ReloadBothFiles)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_OpenFromTheIcon(benchmark::State &state)
{
    Window window;
    std::vector<double> runs;
    int day = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window.form->HLCloseButtonClick();
        QCoreApplication::processEvents();
        window.clock.setLocalNow(Today.addDays(++day % 30), QTime(12, 0)); // a new day each time
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        window.form->PropertiesItem->trigger();
        QCoreApplication::processEvents(); // laid out and painted
        runs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["median_ms"] = median(runs);
}
BENCHMARK(BM_OpenFromTheIcon)->Iterations(50)->Unit(benchmark::kMillisecond);

// Offscreen there is no notification area, so the program also shows its window.
void BM_MrlhlStartToEventLoop(benchmark::State &state)
{
    std::vector<double> starts;
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(folder().environment());
        QElapsedTimer timer;
        timer.start();
        process.start(folder().dir.filePath("mrlhl"));
        waitForEventLoop(process);
        const double elapsed = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(elapsed);
        starts.push_back(elapsed * 1000);
        if (process.state() != QProcess::Running)
            state.SkipWithError(process.readAllStandardError().constData());
        ::kill(pid_t(process.processId()), SIGTERM);
        process.waitForFinished(30000);
    }
    state.counters["median_ms"] = median(starts);
}
BENCHMARK(BM_MrlhlStartToEventLoop)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
