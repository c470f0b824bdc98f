// The main program with a full data folder (100,000 contacts, 20,000 notes, 50,000 schedule
// rows, 50,000 to-do rows, 50,000 calls, 10,000 mails): from process start to the main window
// shown, and the close sequence that writes everything back, measured on the real program;
// the same two steps in this process for a closer look.

#include "bench/benchmain.h"
#include "mirobel/main.h"
#include "mirobel/settings.h"
#include "mirobel/startup.h"
#include "mirobel/tables.h"
#include "platform/data/clientdataset.h"
#include "platform/os/codepage.h"
#include "platform/registry/registry.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <csignal>
#include <functional>

using namespace mirobel;
using platform::data::ClientDataSet;

namespace {

const QString Rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil MS Sans "
                                   "Serif;}}\\viewkind4\\uc1\\pard\\f0\\fs17 %1\\par}\r\n");

void generate(const QString &base, int index, int rows,
              const std::function<void(ClientDataSet &, int)> &fill)
{
    const tables::TableInfo &info = tables::all()[index];
    ClientDataSet table;
    info.define(table);
    table.open();
    table.disableControls();
    for (int i = 0; i < rows; ++i) {
        table.append();
        fill(table, i);
        table.post();
    }
    table.saveToFile(tables::dataFilePath(base, info.fileName));
}

void set(ClientDataSet &t, const char *field, const QVariant &value)
{
    t.fieldByName(QLatin1String(field))->setValue(value);
}

// A base folder holding a copy of the program and the generated tables; made once.
struct DataFolder
{
    QTemporaryDir dir;
    QString registry;

    DataFolder()
    {
        platform::os::codepage::setAnsiCodePage(1251);
        const QString base = dir.path();
        QDir().mkpath(base + "/Data");
        QFile::copy(QStringLiteral(MIROBEL_PROGRAM_DIR "/mirobel"), base + "/mirobel");
        registry = base + "/registry.reg";
        TSettings defaults;
        qputenv("MIROBEL_REGISTRY", registry.toUtf8());
        readSettingsKey(defaults, base); // the key as the first start makes it
        platform::registry::Registry key(registry);
        key.openKey(QLatin1String(SettingsKey), false);
        key.writeString("Path", base);
        const QDate day(2026, 1, 1);
        generate(base, 0, 100000, [](ClientDataSet &t, int i) {
            set(t, "NAME", QStringLiteral("Contact %1").arg((i * 7919) % 100000));
            set(t, "COMPANY", QStringLiteral("Company %1").arg(i % 977));
            set(t, "H_PHONE1", QStringLiteral("(495)%1").arg(1000000 + i));
            set(t, "EMAIL", QStringLiteral("contact%1@example.org").arg(i));
            set(t, "H_CITY", QStringLiteral("City %1").arg(i % 101));
            set(t, "FOLDER", i % 5);
            set(t, "NOTES", Rtf.arg(QStringLiteral("Note of contact %1").arg(i)));
        });
        generate(base, 1, 20000, [](ClientDataSet &t, int i) {
            set(t, "SUBJECT", QStringLiteral("Note %1").arg((i * 31) % 20000));
            set(t, "NOTE", Rtf.arg(QString(200, QLatin1Char('n'))));
            set(t, "FOLDER", i % 3);
        });
        generate(base, 2, 50000, [day](ClientDataSet &t, int i) {
            set(t, "DATE", day.addDays(i % 365));
            set(t, "SUBJECT", QStringLiteral("To do %1").arg(i));
            set(t, "DONE", i % 2 == 0);
            set(t, "PRIORITY", 1 + i % 3);
        });
        generate(base, 3, 50000, [day](ClientDataSet &t, int i) {
            set(t, "DATE", day.addDays(i % 365));
            set(t, "TIME", QTime(8 + i % 10, (i * 5) % 60));
            set(t, "SUBJECT", QStringLiteral("Meeting %1").arg(i));
            set(t, "REP", i % 10 == 0);
        });
        generate(base, 4, 50000, [day](ClientDataSet &t, int i) {
            set(t, "AB", QStringLiteral("Party %1").arg(i % 5000));
            set(t, "DATE", day.addDays(i % 365));
            set(t, "TIME", QTime(9, i % 60));
            set(t, "NUMBER", QStringLiteral("8495%1").arg(1000000 + i));
            set(t, "TYPE", i % 2 ? QStringLiteral("Incoming") : QStringLiteral("Outcoming"));
            set(t, "LENGTH", QTime(0, i % 30, i % 60));
        });
        generate(base, 5, 10000, [](ClientDataSet &t, int i) {
            set(t, "STATE", i % 4);
            set(t, "FROM", QStringLiteral("sender%1@example.org").arg(i % 300));
            set(t, "TO", QStringLiteral("me@example.org"));
            set(t, "SUBJECT", QStringLiteral("Message %1").arg(i));
            set(t, "BODY", QString(1000, QLatin1Char('b')));
        });
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("MIROBEL_REGISTRY", registry);
        env.insert("XDG_RUNTIME_DIR", dir.path());
        env.insert("XDG_CONFIG_HOME", dir.path());
        return env;
    }
};

DataFolder &folder()
{
    static DataFolder data;
    return data;
}

void BM_ProcessStartToMainWindow(benchmark::State &state)
{
    DataFolder &data = folder();
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(data.environment());
        QElapsedTimer timer;
        timer.start();
        process.start(data.dir.path() + "/mirobel");
        waitForEventLoop(process); // right after the main window was shown
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        state.PauseTiming();
        ::kill(pid_t(process.processId()), SIGTERM);
        process.waitForFinished(60000);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProcessStartToMainWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_ProcessCloseSequence(benchmark::State &state)
{
    DataFolder &data = folder();
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(data.environment());
        process.start(data.dir.path() + "/mirobel");
        waitForEventLoop(process); // right after the main window was shown
        QElapsedTimer timer;
        timer.start();
        ::kill(pid_t(process.processId()), SIGTERM);
        process.waitForFinished(60000);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_ProcessCloseSequence)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// In this process: the constructors (settings, six loads, indexes, windows) and a paint.
void BM_CreateWindows(benchmark::State &state)
{
    DataFolder &data = folder();
    qputenv("XDG_RUNTIME_DIR", data.dir.path().toUtf8());
    for (auto _ : state) {
        createWindows(false);
        QCoreApplication::processEvents();
        state.PauseTiming();
        MainForm->closeSequence();
        freeWindows();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateWindows)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CloseSequence(benchmark::State &state)
{
    DataFolder &data = folder();
    qputenv("XDG_RUNTIME_DIR", data.dir.path().toUtf8());
    for (auto _ : state) {
        state.PauseTiming();
        createWindows(false);
        state.ResumeTiming();
        MainForm->closeSequence();
        state.PauseTiming();
        freeWindows();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CloseSequence)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
