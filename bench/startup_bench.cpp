// The main program with a full data folder (100,000 contacts, 20,000 notes, 50,000 schedule
// rows, 50,000 to-do rows, 50,000 calls, 10,000 mails; about 160 MB): from process start to the
// main window shown, and the close sequence that writes everything back, measured on the real
// program beside the floor of each (the six files read raw, and written raw with fsync); the
// same two steps in this process for a closer look.

#include "bench/benchmain.h"
#include "bench/programfolder.h"
#include "mirobel/main.h"
#include "mirobel/settings.h"
#include "mirobel/startup.h"
#include "mirobel/tables.h"
#include "platform/data/clientdataset.h"
#include "platform/data/tableset.h"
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
#include <unistd.h>

using namespace mirobel;
using benchsupport::setField;
using platform::data::ClientDataSet;

namespace {

// A minimal rich-text document whose one paragraph takes its text through arg(), so every
// generated notes field holds a whole rich-text document rather than bare text.
const QString Rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil MS Sans "
                                   "Serif;}}\\viewkind4\\uc1\\pard\\f0\\fs17 %1\\par}\r\n");

// A base folder holding a copy of the program and the generated tables; made once.
struct DataFolder
{
    // QTemporaryDir deletes the folder and everything in it when destroyed; since the DataFolder
    // lives in a function-local static, that happens at process exit.
    QTemporaryDir dir;
    // The settings file path, set in this process's MIROBEL_REGISTRY and passed to each child
    // process through environment().
    QString registry;

    // The order matters: MIROBEL_REGISTRY is set before readSettingsKey, so the first-start key
    // goes into this folder's file. The Registry opened on the same path then overwrites "Path"
    // with the base folder.
    DataFolder()
    {
        platform::os::codepage::setAnsiCodePage(1251);
        const QString base = dir.path();
        QDir().mkpath(base + "/Data");
        // The process benchmarks start this copy, at dir.path() + "/mirobel", from inside the
        // folder.
        QFile::copy(QStringLiteral(MIROBEL_PROGRAM_DIR "/mirobel"), base + "/mirobel");
        registry = base + "/registry.reg";
        TSettings defaults;
        qputenv("MIROBEL_REGISTRY", registry.toUtf8());
        readSettingsKey(defaults, base); // the key as the first start makes it
        platform::registry::Registry key(registry);
        key.openKey(QLatin1String(SettingsKey), false);
        key.writeString("Path", base);
        // A fixed day keeps the generated dates the same from run to run. Rows use day.addDays(i %
        // 365), so row 400 gets day plus 35.
        const QDate day(2026, 1, 1);
        // About 160 MB in all: every contact field filled, notes and mails of a real size.
        benchsupport::generateTable(base, 0, 100000, [](ClientDataSet &t, int i) {
            // 7919 is prime and shares no factor with 100000, so every name number from 0 to 99999
            // occurs exactly once but out of order. Row 1 gives 7919 and row 2 gives 15838, so the
            // rows are not already in name order when sorted.
            setField(t, "NAME", QStringLiteral("Contact %1").arg((i * 7919) % 100000));
            setField(t, "COMPANY", QStringLiteral("Company %1").arg(i % 977));
            setField(t, "BIRTHDAY", QDate(1950, 1, 1).addDays((i * 37) % 20000));
            for (const char *field : {"H_ADRESS", "C_ADRESS"})
                setField(t, field,
                         QStringLiteral("%1 Long Street, building %2").arg(i % 300).arg(i));
            for (const char *field : {"H_CITY", "C_CITY"})
                setField(t, field, QStringLiteral("City %1").arg(i % 101));
            for (const char *field : {"H_COUNTRY", "C_COUNTRY"})
                setField(t, field, QStringLiteral("Country %1").arg(i % 17));
            for (const char *field : {"H_INDEX", "C_INDEX"})
                setField(t, field, QString::number(100000 + i));
            for (const char *field : {"H_PHONE1", "H_PHONE2", "C_PHONE1", "C_PHONE2", "P_PHONE"})
                setField(t, field, QStringLiteral("(495)%1").arg(1000000 + i));
            for (const char *field : {"P_EMAIL", "EMAIL"})
                setField(t, field, QStringLiteral("contact%1@example.org").arg(i));
            setField(t, "P_ABONENT", QStringLiteral("abonent %1").arg(i));
            setField(t, "URL", QStringLiteral("https://example.org/people/%1").arg(i));
            // Spreads the contacts over folders 0 to 4, one in five each.
            setField(t, "FOLDER", i % 5);
            setField(t, "NOTES",
                     Rtf.arg(QStringLiteral("Note of contact %1 ").arg(i) +
                             QString(100, QLatin1Char('c'))));
        });
        // 31 also shares no factor with 20000, so each note subject occurs once, in scattered
        // order. Each body is a rich-text note of 1800 characters.
        benchsupport::generateTable(base, 1, 20000, [](ClientDataSet &t, int i) {
            setField(t, "SUBJECT", QStringLiteral("Note %1").arg((i * 31) % 20000));
            setField(t, "NOTE", Rtf.arg(QString(1800, QLatin1Char('n'))));
            setField(t, "FOLDER", i % 3);
        });
        // Table 2 is loaded with INDEX_DATE. Its dates repeat every 365 rows, so about 137 rows
        // share each day.
        benchsupport::generateTable(base, 2, 50000, [day](ClientDataSet &t, int i) {
            setField(t, "DATE", day.addDays(i % 365));
            setField(t, "SUBJECT", QStringLiteral("To do %1").arg(i));
            setField(t, "DONE", i % 2 == 0);
            setField(t, "PRIORITY", 1 + i % 3);
            setField(t, "NOTES", Rtf.arg(QStringLiteral("What to do about %1").arg(i)));
        });
        benchsupport::generateTable(base, 3, 50000, [day](ClientDataSet &t, int i) {
            setField(t, "DATE", day.addDays(i % 365));
            setField(t, "TIME", QTime(8 + i % 10, (i * 5) % 60));
            setField(t, "SUBJECT", QStringLiteral("Meeting %1").arg(i));
            setField(t, "REP", i % 10 == 0);
            setField(t, "NOTES", Rtf.arg(QStringLiteral("Agenda of meeting %1").arg(i)));
        });
        // Table 4 is sorted by INDEX_TIME, yet QTime(9, i % 60) gives only sixty distinct times
        // over 50,000 rows.
        benchsupport::generateTable(base, 4, 50000, [day](ClientDataSet &t, int i) {
            setField(t, "AB", QStringLiteral("Party %1").arg(i % 5000));
            setField(t, "DATE", day.addDays(i % 365));
            setField(t, "TIME", QTime(9, i % 60));
            setField(t, "NUMBER", QStringLiteral("8495%1").arg(1000000 + i));
            setField(t, "TYPE", i % 2 ? QStringLiteral("Incoming") : QStringLiteral("Outcoming"));
            setField(t, "LENGTH", QTime(0, i % 30, i % 60));
            setField(t, "NOTE", Rtf.arg(QStringLiteral("Call %1").arg(i)));
        });
        // Each mail carries 3000 body and 900 header characters, which makes this the largest row
        // per record of the six tables.
        benchsupport::generateTable(base, 5, 10000, [](ClientDataSet &t, int i) {
            setField(t, "STATE", i % 4);
            setField(t, "FROM", QStringLiteral("sender%1@example.org").arg(i % 300));
            setField(t, "TO", QStringLiteral("me@example.org"));
            setField(t, "SUBJECT", QStringLiteral("Message %1").arg(i));
            setField(t, "BODY", QString(3000, QLatin1Char('b')));
            setField(t, "HEAD", QString(900, QLatin1Char('h')));
        });
    }

    // A child gets the offscreen platform, so it needs no display. It also gets this folder's
    // settings file and runtime and config folders, so it reads the same settings as this process.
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

// The generation runs once, on the first call. Every benchmark here makes that call before its
// timed loop, so only the first one to run waits for it.
DataFolder &folder()
{
    static DataFolder data;
    return data;
}

// The six table files as they are on disk.
QStringList tableFiles()
{
    QStringList files;
    // Follows the order of tables::all(). SixTables pairs files[i] with indexes[i] by that same
    // position.
    for (const tables::TableInfo &info : tables::all())
        files << tables::dataFilePath(folder().dir.path(), info.fileName);
    return files;
}

// The floor for the start: the six files read whole, one after the other.
void BM_RawReadSixTables(benchmark::State &state)
{
    const QStringList files = tableFiles();
    qint64 bytes = 0;
    for (auto _ : state) {
        // Reset on every pass, so the counter reports the bytes of one pass rather than the sum
        // over all iterations.
        bytes = 0;
        for (const QString &path : files) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            const QByteArray data = f.readAll();
            bytes += data.size();
            benchmark::DoNotOptimize(data.data());
        }
    }
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_RawReadSixTables)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor for the close: the same bytes written to new files and synced, one after the other.
void BM_RawWriteSixTables(benchmark::State &state)
{
    std::vector<QByteArray> contents;
    for (const QString &path : tableFiles()) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        contents.push_back(f.readAll());
    }
    // Every table is written to the one raw.dat and truncated each time, so the extra disk use
    // never exceeds the largest table.
    const QString out = folder().dir.filePath(QStringLiteral("raw.dat"));
    for (auto _ : state) {
        for (const QByteArray &data : contents) {
            QFile f(out);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(data);
            // Moves QFile's buffer into the descriptor first. Without this, fsync could return
            // before all the bytes had reached the kernel.
            f.flush();
            ::fsync(f.handle());
        }
    }
    QFile::remove(out);
}
BENCHMARK(BM_RawWriteSixTables)->Unit(benchmark::kMillisecond)->Iterations(5);

// The six tables as the main window loads them (all at once, each sorted for its index) and
// saves them, without the windows.
struct SixTables
{
    // Each table sits behind a unique_ptr, so the raw pointers kept in loads and saves stay valid
    // when the vector reallocates.
    std::vector<std::unique_ptr<ClientDataSet>> tables;
    std::vector<platform::data::TableFileLoad> loads;
    std::vector<platform::data::TableFileSave> saves;

    SixTables()
    {
        // One index name per table, in tables::all() order. Tables 2 and 3 both sort by
        // INDEX_DATE.
        const char *indexes[] = {"INDEX_NAME", "INDEX_SUBJECT", "INDEX_DATE",
                                 "INDEX_DATE", "INDEX_TIME",    "INDEX_FROM"};
        const QStringList files = tableFiles();
        for (size_t i = 0; i < tables::all().size(); ++i) {
            tables.push_back(std::make_unique<ClientDataSet>());
            tables::all()[i].define(*tables.back());
            loads.push_back({tables.back().get(), files[qsizetype(i)], indexes[i]});
            // The saves go to saved<n>.dat and never to the table files, so the data the other
            // benchmarks read stays unchanged.
            saves.push_back(
                {tables.back().get(), folder().dir.filePath(QStringLiteral("saved%1.dat").arg(i))});
        }
    }
    // Must follow loadTableFiles. BM_LoadSixTables calls it inside the timed part, right after the
    // load.
    void setIndexes()
    {
        for (const auto &load : loads)
            load.table->setIndexName(load.indexName);
    }
};

void BM_LoadSixTables(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Built afresh on every pass, so each load starts from tables without rows. The building
        // itself is not timed.
        auto six = std::make_unique<SixTables>(); // as at start: tables without rows or index
        state.ResumeTiming();
        platform::data::loadTableFiles(six->loads);
        six->setIndexes();
        state.PauseTiming();
        // Freeing the loaded rows is also kept out of the measured time.
        six.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadSixTables)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveSixTables(benchmark::State &state)
{
    SixTables six;
    // Loaded once, outside timing. Each iteration then writes all six tables again from the same
    // rows.
    platform::data::loadTableFiles(six.loads);
    for (auto _ : state)
        platform::data::saveTableFiles(six.saves);
    for (const auto &save : six.saves)
        QFile::remove(save.path);
}
BENCHMARK(BM_SaveSixTables)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ProcessStartToMainWindow(benchmark::State &state)
{
    DataFolder &data = folder();
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(data.environment());
        QElapsedTimer timer;
        timer.start();
        // With UseManualTime, only the value given to SetIterationTime counts. Here that is the
        // time from starting the process until its event loop runs.
        process.start(data.dir.path() + "/mirobel");
        waitForEventLoop(process); // right after the main window was shown
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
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
        // The timer starts only once the main window is up, so it covers the span from SIGTERM to
        // exit, with the write-back in between.
        timer.start();
        ::kill(pid_t(process.processId()), SIGTERM);
        process.waitForFinished(60000);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_ProcessCloseSequence)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// In this process: the constructors (settings, six loads, indexes, windows) and a paint.
void BM_CreateWindows(benchmark::State &state)
{
    DataFolder &data = folder();
    // Needed here because the windows are created in this process. MIROBEL_REGISTRY was already
    // set by the DataFolder constructor.
    qputenv("XDG_RUNTIME_DIR", data.dir.path().toUtf8());
    for (auto _ : state) {
        createWindows(false);
        QCoreApplication::processEvents();
        state.PauseTiming();
        // The close and the freeing are not timed. freeWindows must run before the next
        // createWindows.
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
        // Only the close sequence is timed. Creating and freeing the windows happen while timing
        // is paused.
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
